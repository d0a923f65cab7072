/*
 * Compiles two shader sources, links them into a program and owns the result. A failure in either
 * step prints the driver's log and aborts, so a constructed object holds a linked program. A
 * current GL context is needed from construction to destruction.
 */
#include "app/render/gl/shader_program.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace app::gl {
namespace {

// The reported length includes the terminating zero. At least one zeroed byte is allocated, so an
// empty log still reads as an empty string.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, log.data())
          : glGetShaderInfoLog(object, length, nullptr, log.data());
  return log.data();
}

// Our shaders are part of the program: one that a driver refuses is a bug to fix, not a state to run on.
[[noreturn]] void Abort(const char* what, const std::string& log) {
  std::fprintf(stderr, "spook: %s: %s\n", what, log.c_str());
  std::abort();
}

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    Abort("shader does not compile", log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource,
                             std::initializer_list<std::pair<GLuint, const char*>> attributes) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  // Bound locations take effect at the next link, so this has to come before glLinkProgram.
  for (const auto& [location, name] : attributes) glBindAttribLocation(program_, location, name);
  glLinkProgram(program_);
  // Attached shaders are only marked here; GL frees them once the program is deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(program_, true);
    glDeleteProgram(program_);
    Abort("shader program does not link", log);
  }
}

ShaderProgram::~ShaderProgram() {
  glDeleteProgram(program_);
}

}  // namespace app::gl
