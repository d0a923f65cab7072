#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL_surface.h>
#include <SDL2/SDL_video.h>

#include "app/render/gl/frame_renderer.hpp"
#include "app/render/gl/gl_context.hpp"

namespace engine {
class World;
}

namespace app::gl {

// A GL ES 3 picture with no display: a hidden window of SDL's `offscreen` video driver (Mesa's EGL, llvmpipe when
// there is no GPU) whose back buffer is drawn and read back. The video subsystem started for it stops with it.
class OffscreenPicture {
 public:
  // Null with `error` set when no GL ES 3 context can be had.
  static std::unique_ptr<OffscreenPicture> Open(int width, int height, const std::filesystem::path& assetRoot,
                                                std::string& error);
  ~OffscreenPicture();
  OffscreenPicture(const OffscreenPicture&) = delete;
  OffscreenPicture& operator=(const OffscreenPicture&) = delete;

  FrameRenderer& Renderer() { return *renderer_; }
  // Draws a picture of the world (the window's size) and returns what the back buffer holds, top row first, opaque,
  // as an RGBA32 surface the caller frees.
  SDL_Surface* Capture(engine::World& world);
  // The back buffer as it is, without drawing.
  SDL_Surface* ReadBack() const;

 private:
  OffscreenPicture() = default;

  bool videoStarted_ = false;
  int width_ = 0, height_ = 0;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Context> context_;
  std::unique_ptr<FrameRenderer> renderer_;
};

// Draws the world once in an OffscreenPicture of `width` × `height` pixels; null with `error` set when it cannot.
SDL_Surface* CapturePicture(engine::World& world, int width, int height, std::string& error);

}  // namespace app::gl
