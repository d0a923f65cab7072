#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// Whether SaveScreenshot can draw at all: false with `error` set, in one line, when no GL ES 3 context can be had.
// Asked before a run that ends in a screenshot, so that it is refused before its first frame.
bool CanDrawScreenshots(std::string& error);

// Draws the current frame without any display (OpenGL ES 3 in a hidden window of SDL's offscreen video driver, read
// back from its back buffer) and saves it as a PNG at the world's screen size. Returns false with `error` set when it
// cannot: naming the file, or saying that no GL ES 3 context could be had.
bool SaveScreenshot(engine::World& world, const std::string& path, std::string& error);

}  // namespace app
