#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "app/render/gl/gl.hpp"

namespace app::gl {

// A linked GLSL ES 3.00 program, deleted with the object. Attribute locations are fixed by the caller, so that
// vertex array layouts need no lookups.
class ShaderProgram {
 public:
  // Compiles and links; a source that does not build is a bug in our shaders: the driver's log is printed and the
  // program aborts.
  ShaderProgram(const char* vertexSource, const char* fragmentSource,
                std::initializer_list<std::pair<GLuint, const char*>> attributes);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  GLuint Id() const { return program_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace app::gl
