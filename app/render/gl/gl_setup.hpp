#pragma once

#include <cstddef>

#include "app/render/gl/gl.hpp"

namespace app::gl {

// Points the bound array buffer's attribute `location` at `size` floats, `offset` bytes into each `Vertex`.
template <class Vertex>
void FloatAttribute(GLuint location, int size, std::size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

// A new 2D texture, left bound, sampled linearly and clamped at its edges.
GLuint NewLinearClampTexture();

}  // namespace app::gl
