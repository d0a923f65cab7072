#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/render/texel.hpp"

namespace engine {

// An off-screen picture that rendering writes into and the game reads back through a Texture2D (ReadPixels). Texels
// are 8-bit RGBA, stored row after row from the bottom row up: texel (x, y) is at index x + y × Width(), and y = 0 is
// the bottom row, as texture coordinates (0, 0) are the bottom-left corner. A new or released texture is transparent
// black. Render textures are assets, shared by every user.
class RenderTexture {
 public:
  // Sizes below 1 are taken as 1.
  RenderTexture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Names of the texel format, as the game logs them: "R8G8B8A8_UNorm" (the layout of each texel) and "ARGB32" (the
  // render-target format it corresponds to).
  static constexpr const char* kGraphicsFormatName = "R8G8B8A8_UNorm";
  static constexpr const char* kFormatName = "ARGB32";

  // One texel; transparent black outside the texture.
  Rgba8 GetTexel(int x, int y) const { return Contains(x, y) ? texels_[Index(x, y)] : Rgba8{}; }
  // Writes one texel; positions outside the texture are ignored.
  void SetTexel(int x, int y, Rgba8 texel);
  std::span<const Rgba8> Texels() const { return texels_; }
  std::span<Rgba8> MutableTexels() { return texels_; }

  // Discards the contents: every texel becomes transparent black.
  void Release();

 private:
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  size_t Index(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * width_; }

  int width_;
  int height_;
  std::vector<Rgba8> texels_;
};

}  // namespace engine
