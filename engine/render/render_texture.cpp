/*
 * Creates, writes and clears a fixed-size grid of texels.
 */
#include "engine/render/render_texture.hpp"

#include <algorithm>

namespace engine {

// Both sizes are raised to at least 1 before texels_ multiplies them, as size_t so that the
// product does not overflow int.
RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      texels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

void RenderTexture::SetTexel(int x, int y, Rgba8 texel) {
  if (Contains(x, y)) texels_[Index(x, y)] = texel;
}

void RenderTexture::Release() {
  std::fill(texels_.begin(), texels_.end(), Rgba8{});
}

}  // namespace engine
