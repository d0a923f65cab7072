#pragma once

namespace engine {

// Makes every engine component type and asset kind known to level and scene files: physics, rendering, animation,
// navigation and UI. Call once at start-up, before loading anything; calling it again is harmless.
void RegisterEngineComponents();

}  // namespace engine
