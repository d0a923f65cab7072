#pragma once

#include "engine/math/math.hpp"

namespace engine {

// An axis-aligned rectangle in screen pixels or canvas units (both with the origin at the top left and y growing
// downwards), from its top-left corner `min` to its bottom-right corner `max`.
struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};

  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  // Half-open, so that two rects sharing an edge never both contain a point on it; an empty rect contains nothing.
  bool Contains(Vec2 point) const { return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y; }
  // The rect with every coordinate multiplied by `factor` (canvas units to pixels and back).
  Rect Scaled(float factor) const { return {min * factor, max * factor}; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
