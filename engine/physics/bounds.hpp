#pragma once

#include "engine/math/math.hpp"

namespace engine {

// An axis-aligned box in world space, in world units. `min` <= `max` on every axis for a box that encloses
// something; a box of one point has min == max.
struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};

  static Bounds FromCenterExtents(const Vec3& center, const Vec3& extents) {
    return {center - extents, center + extents};
  }

  Vec3 Center() const { return (min + max) * 0.5f; }
  // Half the size along each axis.
  Vec3 Extents() const { return (max - min) * 0.5f; }
  Vec3 Size() const { return max - min; }

  // Whether `point` lies inside the box; a point on a face, edge or corner is inside.
  bool Contains(const Vec3& point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
  }
  // Whether the two boxes share at least one point (touching faces count).
  bool Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(min, other.max)) && glm::all(glm::lessThanEqual(other.min, max));
  }
};

}  // namespace engine
