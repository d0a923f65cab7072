#pragma once

#include <cstdint>

namespace engine {

// One texel of a texture: red, green, blue and alpha, each 0 … 255.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A rectangle of texels: columns [x, x + width), rows [y, y + height).
struct TexelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace engine
