#pragma once

namespace engine {

// Makes the UI components known to level files, by the names files use: "Canvas", "RectTransform", "CanvasGroup",
// "Image", "Text" and "Button" (fields listed at each class's Describe). Call once at start-up, before anything is
// loaded; calling it again is harmless.
void RegisterUiComponents();

}  // namespace engine
