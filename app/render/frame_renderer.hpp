#pragma once

#include <string>

struct SDL_Renderer;

namespace engine {
class World;
}

namespace app {

// Draws what the world's main camera sees, then its UI canvases, into an SDL renderer of any size (the picture
// keeps the game's aspect, letterboxed). Reads the world; never changes it.
void DrawFrame(engine::World& world, SDL_Renderer* renderer);

// Draws the current frame without any display (OpenGL ES 3 in a hidden window of SDL's offscreen video driver, read
// back from its back buffer) and saves it as a PNG at the world's screen size. Returns false with `error` set when it
// cannot: naming the file, or saying that no GL ES 3 context could be had.
// Whether SaveScreenshot can draw at all: false with `error` set, in one line, when no GL ES 3 context can be had.
// Asked before a run that ends in a screenshot, so that it is refused before its first frame.
bool CanDrawScreenshots(std::string& error);

bool SaveScreenshot(engine::World& world, const std::string& path, std::string& error);

}  // namespace app
