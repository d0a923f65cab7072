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

// Renders the current frame without any display (a software renderer into a surface) and saves it as a PNG at
// the world's screen size. Returns false with `error` set (naming the file) when it cannot.
bool SaveScreenshot(engine::World& world, const std::string& path, std::string& error);

}  // namespace app
