/*
 * Renders a world into a hidden window and copies the pixels into an SDL surface. Open builds a
 * chain in which each link needs the one before: video subsystem, window, GL context, renderer.
 * The destructor undoes it in reverse, including a chain that broke off halfway. Capture draws and
 * reads back without swapping buffers, since a swap would leave the back buffer's contents
 * undefined.
 */
#include "app/render/gl/offscreen_picture.hpp"

#include <cstring>

#include <SDL2/SDL.h>

#include "app/render/gl/gl.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/world.hpp"

namespace app::gl {

std::unique_ptr<OffscreenPicture> OffscreenPicture::Open(int width, int height, const std::filesystem::path& assetRoot,
                                                         std::string& error) {
  // Owned from the start, so every early return below releases just what was made so far.
  std::unique_ptr<OffscreenPicture> picture(new OffscreenPicture);
  picture->width_ = width;
  picture->height_ = height;
  // The offscreen driver needs no display; a video subsystem someone already runs (a window) is used as it is.
  const bool running = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  // Override priority beats a driver chosen in the environment. The hint is reset right after the
  // start, so that video started later picks its driver normally.
  if (!running) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // SDL counts these starts, so one made while video already runs is balanced by the destructor's
  // quit and leaves the other user's subsystem running.
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!running) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!started) {
    error = std::string("no OpenGL ES 3 context: no offscreen video: ") + SDL_GetError();
    return nullptr;
  }
  picture->videoStarted_ = true;
  RequestContextAttributes();
  picture->window_ = SDL_CreateWindow("Spook", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!picture->window_) {
    error = std::string("no OpenGL ES 3 context: ") + SDL_GetError();
    return nullptr;
  }
  picture->context_ = Context::Create(picture->window_, error);
  if (!picture->context_) return nullptr;
  picture->renderer_ = std::make_unique<FrameRenderer>(assetRoot);
  return picture;
}

OffscreenPicture::~OffscreenPicture() {
  // The renderer deletes GL objects and so needs the context, which in turn needs its window.
  renderer_.reset();
  context_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Surface* OffscreenPicture::Capture(engine::World& world) {
  renderer_->Draw(world, {static_cast<float>(width_), static_cast<float>(height_)});
  return ReadBack();
}

SDL_Surface* OffscreenPicture::ReadBack() const {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  // Rows of four-byte pixels are always multiples of 4, so GL adds no padding between them.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, surface->pixels);
  // GL's rows run bottom to top; a picture's top to bottom.
  auto* pixels = static_cast<Uint8*>(surface->pixels);
  const size_t row = static_cast<size_t>(width_) * 4;
  // Swaps rows from both ends inwards: with 5 rows, 0 with 4 and 1 with 3, while the middle one
  // stays.
  for (int y = 0; y < height_ / 2; ++y) {
    Uint8* a = pixels + static_cast<size_t>(y) * surface->pitch;
    Uint8* b = pixels + static_cast<size_t>(height_ - 1 - y) * surface->pitch;
    for (size_t i = 0; i < row; ++i) std::swap(a[i], b[i]);
  }
  // Drawing can leave any alpha in the back buffer, which would show as transparency in a saved
  // picture. Alpha is the fourth byte of RGBA32 on every platform.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) pixels[static_cast<size_t>(y) * surface->pitch + x * 4 + 3] = 255;
  return surface;
}

// The surface holds its own copy of the pixels, so it outlives the window and context torn down on
// return.
SDL_Surface* CapturePicture(engine::World& world, int width, int height, std::string& error) {
  auto picture = OffscreenPicture::Open(width, height, world.Assets().Root(), error);
  return picture ? picture->Capture(world) : nullptr;
}

}  // namespace app::gl
