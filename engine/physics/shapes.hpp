#pragma once

#include <optional>
#include <variant>

#include "engine/math/math.hpp"
#include "engine/math/ray.hpp"
#include "engine/physics/bounds.hpp"

// World-space collision shapes and the exact tests between them: pure geometry, no engine objects. Shapes are
// closed sets, so shapes that only touch overlap, and a ray that grazes a face or edge hits it.
namespace engine {

// A box turned by a rotation: `axes` holds the box's unit axes as columns; `halfExtents` [>= 0] are its half sizes
// along them.
struct OrientedBox {
  Vec3 center{0, 0, 0};
  glm::mat3 axes{1};
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
};

struct Sphere {
  Vec3 center{0, 0, 0};
  float radius = 0.5f;  // [>= 0]
};

using Shape = std::variant<OrientedBox, Sphere>;

// Where a ray enters a shape: the distance along the ray and the outward unit normal of the surface there.
struct RayEntry {
  float distance = 0;
  Vec3 normal{0, 0, 0};
};

// Entry of a ray with a unit direction into a shape. None when the ray misses it or starts inside it (a ray
// from inside a shape does not see that shape); a ray starting on the surface and heading in enters at 0.
std::optional<RayEntry> IntersectRay(const Ray& ray, const OrientedBox& box);
std::optional<RayEntry> IntersectRay(const Ray& ray, const Sphere& sphere);
std::optional<RayEntry> IntersectRay(const Ray& ray, const Shape& shape);

bool Overlaps(const OrientedBox& a, const OrientedBox& b);
bool Overlaps(const OrientedBox& box, const Sphere& sphere);
bool Overlaps(const Sphere& a, const Sphere& b);
inline bool Overlaps(const Sphere& sphere, const OrientedBox& box) {
  return Overlaps(box, sphere);
}
bool Overlaps(const Shape& a, const Shape& b);

// The smallest axis-aligned box around the shape.
Bounds BoundsOf(const OrientedBox& box);
Bounds BoundsOf(const Sphere& sphere);
Bounds BoundsOf(const Shape& shape);

}  // namespace engine
