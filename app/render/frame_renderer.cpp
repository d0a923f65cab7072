/*
 * Saves the world's current picture as a PNG through an offscreen GL capture, and can test
 * beforehand whether such a capture is possible.
 */
#include "app/render/frame_renderer.hpp"

#include <cmath>

#include <SDL2/SDL_surface.h>

#include "app/render/gl/offscreen_picture.hpp"
#include "app/session/png_file.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/world.hpp"

namespace app {

bool CanDrawScreenshots(std::string& error) {
  // Opens a one-pixel picture as a trial and drops it at once; on failure, error is there for the
  // caller to report.
  return gl::OffscreenPicture::Open(1, 1, {}, error) != nullptr;
}

bool SaveScreenshot(engine::World& world, const std::string& path, std::string& error) {
  const int width = static_cast<int>(std::lround(world.ScreenSize().x));
  const int height = static_cast<int>(std::lround(world.ScreenSize().y));
  if (width < 1 || height < 1) {
    error = path + ": cannot save a screenshot of a screen without pixels";
    return false;
  }
  SDL_Surface* surface = gl::CapturePicture(world, width, height, error);
  if (!surface) return false;
  const bool saved = SavePngFile(surface, path, error);
  // The surface belongs to this function once captured, so it is freed whether or not the file was
  // written.
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace app
