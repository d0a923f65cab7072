#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/render_texture.hpp"
#include "engine/render/texel.hpp"

namespace engine {

// A picture in CPU memory that the game reads and writes texel by texel: a copy read back from a render texture, or
// an image asset (see image_file.hpp). Texels are 8-bit RGBA in the layout of RenderTexture: texel (x, y) at index
// x + y × Width(), y = 0 the bottom row. A plain value type; it is destroyed with its owner.
class Texture2D {
 public:
  // A transparent black image; sizes below 1 are taken as 1.
  Texture2D(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // One texel; transparent black outside the image.
  Rgba8 GetPixel(int x, int y) const { return Contains(x, y) ? texels_[Index(x, y)] : Rgba8{}; }
  // Writes one texel; positions outside the image are ignored.
  void SetPixel(int x, int y, Rgba8 texel);
  // Every texel in index order.
  std::span<const Rgba8> Pixels() const { return texels_; }
  std::span<Rgba8> MutablePixels() { return texels_; }

  // Copies the `region` of `source` into this image, its bottom-left texel landing at (destX, destY). Only the part
  // that lies inside both the source and this image is copied; when that is not the whole region an error is logged
  // and false returned.
  bool ReadPixels(const RenderTexture& source, TexelRect region, int destX, int destY);

  // Marks the texels written so far as final, for the front end to upload: Version() counts the calls, so it can
  // tell a changed image from one it already has.
  void Apply() { ++version_; }
  uint64_t Version() const { return version_; }

 private:
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  size_t Index(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * width_; }

  int width_;
  int height_;
  std::vector<Rgba8> texels_;
  uint64_t version_ = 0;
};

}  // namespace engine
