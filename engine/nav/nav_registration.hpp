#pragma once

namespace engine {

// Makes the navigation components known to level files, by the names files use: "NavAgent", "NavSurface" (fields
// listed at each class's Describe), and the field-less markers "NavWalkable" and "NavObstacle". Call once at
// start-up, before anything is loaded; calling it again is harmless.
void RegisterNavigationComponents();

}  // namespace engine
