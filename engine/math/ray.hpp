#pragma once

#include "engine/math/math.hpp"

namespace engine {

// A half-line in world space. `direction` is unit length wherever the engine makes a ray (camera rays, physics casts
// report distances along it); code that builds one by hand normalises the direction itself.
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};

  // The point `distance` world units along the ray.
  Vec3 Point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
