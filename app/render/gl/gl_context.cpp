#include "app/render/gl/gl_context.hpp"

#include <cstdio>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "app/render/gl/gl.hpp"

namespace app::gl {
namespace {

// Keeps the driver that the first context loaded (Mesa's EGL and its DRI module, LLVM) for the life of the program.
// SDL unloads it with the last GL window, so each screenshot would load it anew, and the driver's global allocations,
// dropped on unload, would then read as leaks to the leak checker of our sanitizer builds.
void KeepDriverLoaded() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  static bool kept = false;
  if (kept) return;
  kept = true;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

const char* GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "unknown";
}

}  // namespace

void RequestContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<Context> Context::Create(SDL_Window* window, std::string& error) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("no OpenGL ES 3 context: ") + SDL_GetError();
    return nullptr;
  }
  // A driver may hand out a lower version than asked for; ES 2 knows no GL_MAJOR_VERSION and leaves 0.
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    error = std::string("no OpenGL ES 3 context: the driver gives ") + GlString(GL_VERSION);
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  KeepDriverLoaded();
  static bool named = false;
  if (!named) std::fprintf(stderr, "spook: renderer: %s (%s)\n", GlString(GL_VERSION), GlString(GL_RENDERER));
  named = true;
  return std::unique_ptr<Context>(new Context(context));
}

Context::~Context() {
  SDL_GL_DeleteContext(context_);
}

}  // namespace app::gl
