/*
 * Fills a CPU-side image one texel at a time or by copying a block out of a render texture. Both
 * paths settle the bounds before calling Index, which checks nothing itself. Neither changes
 * version_, so Apply() has to follow the writes before Version() shows a new image.
 */
#include "engine/render/texture_2d.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"

namespace engine {

Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      texels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

void Texture2D::SetPixel(int x, int y, Rgba8 texel) {
  if (Contains(x, y)) texels_[Index(x, y)] = texel;
}

bool Texture2D::ReadPixels(const RenderTexture& source, TexelRect region, int destX, int destY) {
  // Texel (x, y) of the source lands on (x + dx, y + dy) here. Clip the region to the source and to this image.
  const int dx = destX - region.x, dy = destY - region.y;
  // With region.x = -2, width 5 and destX = 0, dx is 2 and x0 becomes 0: source columns 0 to 2
  // land on columns 2 to 4.
  const int x0 = std::max({region.x, 0, -dx});
  const int y0 = std::max({region.y, 0, -dy});
  const int x1 = std::min({region.x + region.width, source.Width(), width_ - dx});
  const int y1 = std::min({region.y + region.height, source.Height(), height_ - dy});
  const std::span<const Rgba8> from = source.Texels();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) texels_[Index(x + dx, y + dy)] = from[x + static_cast<size_t>(y) * source.Width()];

  // A negative size could pass the four equalities while copying nothing, hence the sign tests.
  const bool whole = region.width >= 0 && region.height >= 0 && x0 == region.x && y0 == region.y &&
                     x1 == region.x + region.width && y1 == region.y + region.height;
  if (!whole)
    Log::Error("ReadPixels: region (" + std::to_string(region.x) + ", " + std::to_string(region.y) + ", " +
               std::to_string(region.width) + ", " + std::to_string(region.height) + ") at (" + std::to_string(destX) +
               ", " + std::to_string(destY) + ") reaches outside the " + std::to_string(source.Width()) + "x" +
               std::to_string(source.Height()) + " render texture or the " + std::to_string(width_) + "x" +
               std::to_string(height_) + " image");
  return whole;
}

}  // namespace engine
