#include "app/render/frame_renderer.hpp"

#include <cmath>

#include <SDL2/SDL_render.h>

#include "app/render/frame_painter.hpp"
#include "app/session/png_file.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/world.hpp"

namespace app {

void DrawFrame(engine::World& world, SDL_Renderer* renderer) {
  FramePainter(renderer, world.Assets().Root()).Draw(world);
}

bool SaveScreenshot(engine::World& world, const std::string& path, std::string& error) {
  const int width = static_cast<int>(std::lround(world.ScreenSize().x));
  const int height = static_cast<int>(std::lround(world.ScreenSize().y));
  if (width < 1 || height < 1) {
    error = path + ": cannot save a screenshot of a screen without pixels";
    return false;
  }
  // A software renderer drawing into a plain surface needs no display and no video subsystem. ARGB8888 is the
  // layout SDL's blending fills and blits are fastest on, as on a window; IMG_SavePNG converts it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  bool saved = false;
  if (renderer) {
    DrawFrame(world, renderer);
    SDL_RenderFlush(renderer);
    saved = SavePngFile(surface, path, error);
    SDL_DestroyRenderer(renderer);
  } else {
    error = path + ": cannot render the screenshot: " + SDL_GetError();
  }
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace app
