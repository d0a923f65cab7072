#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL_video.h>

namespace app::gl {

// Asks SDL for what every window of ours needs: an OpenGL ES 3.0 context with a 24-bit depth buffer and a
// double-buffered RGBA colour buffer. Call before creating the window.
void RequestContextAttributes();

// An OpenGL ES 3 context made current on one SDL window, which must outlive it. The first one of the program prints
// the line "spook: renderer: <GL_VERSION> (<GL_RENDERER>)" on standard error: the driver the pictures come from.
class Context {
 public:
  // Null with `error` set when the window gives no ES 3 context.
  static std::unique_ptr<Context> Create(SDL_Window* window, std::string& error);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

 private:
  explicit Context(SDL_GLContext context) : context_(context) {}
  SDL_GLContext context_;
};

}  // namespace app::gl
