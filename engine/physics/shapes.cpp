#include "engine/physics/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// Below this a ray direction counts as parallel to a slab, and box axes as parallel to each other.
constexpr float kParallel = 1e-6f;

}  // namespace

// Slab test in the box's own frame; the slab entered last is the face the ray comes through.
std::optional<RayEntry> IntersectRay(const Ray& ray, const OrientedBox& box) {
  const Vec3 offset = ray.origin - box.center;
  float near = -std::numeric_limits<float>::infinity();
  float far = std::numeric_limits<float>::infinity();
  Vec3 normal{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const Vec3 axis = box.axes[i];
    const float start = glm::dot(axis, offset);
    const float along = glm::dot(axis, ray.direction);
    const float half = box.halfExtents[i];
    if (std::abs(along) < kParallel) {
      if (std::abs(start) > half) return std::nullopt;
      continue;
    }
    float enter = (-half - start) / along;
    float leave = (half - start) / along;
    float side = -1;  // heading along +axis, the ray comes in through the -axis face
    if (enter > leave) {
      std::swap(enter, leave);
      side = 1;
    }
    if (enter > near) {
      near = enter;
      normal = axis * side;
    }
    far = std::min(far, leave);
    if (near > far) return std::nullopt;
  }
  // near < 0 also covers a ray parallel to every slab, which can only start inside.
  if (near < 0) return std::nullopt;
  return RayEntry{near, normal};
}

std::optional<RayEntry> IntersectRay(const Ray& ray, const Sphere& sphere) {
  const Vec3 offset = ray.origin - sphere.center;
  const float along = glm::dot(offset, ray.direction);
  const float outside = glm::dot(offset, offset) - sphere.radius * sphere.radius;
  if (outside < 0) return std::nullopt;  // starts inside
  if (along > 0) return std::nullopt;    // outside and heading away
  const float discriminant = along * along - outside;
  if (discriminant < 0) return std::nullopt;
  const float distance = -along - std::sqrt(discriminant);
  const Vec3 surface = ray.Point(distance) - sphere.center;
  const float length = glm::length(surface);
  return RayEntry{distance, length > 0 ? surface / length : -ray.direction};
}

std::optional<RayEntry> IntersectRay(const Ray& ray, const Shape& shape) {
  return std::visit([&](const auto& s) { return IntersectRay(ray, s); }, shape);
}

// Separating-axis test over the 15 candidate axes: the 3 face normals of each box and the 9 cross products of
// their edges. Terms are expressed in a's frame; `parallel` pads the absolute rotation so that near-parallel edges,
// whose cross product is close to zero, never report a false separation.
bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(r[i][j]) + kParallel;
    }
  }
  const Vec3 offset = b.center - a.center;
  const float t[3] = {glm::dot(offset, a.axes[0]), glm::dot(offset, a.axes[1]), glm::dot(offset, a.axes[2])};
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    const float ra = ea[i];
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float rb = eb[j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  // Axis a_i x b_j; (i1, i2) and (j1, j2) are the other two indices of each box.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool Overlaps(const OrientedBox& box, const Sphere& sphere) {
  const Vec3 offset = sphere.center - box.center;
  Vec3 closest = box.center;
  for (int i = 0; i < 3; ++i) {
    const float along = glm::clamp(glm::dot(offset, box.axes[i]), -box.halfExtents[i], box.halfExtents[i]);
    closest += box.axes[i] * along;
  }
  const Vec3 gap = sphere.center - closest;
  return glm::dot(gap, gap) <= sphere.radius * sphere.radius;
}

bool Overlaps(const Sphere& a, const Sphere& b) {
  const Vec3 gap = b.center - a.center;
  const float reach = a.radius + b.radius;
  return glm::dot(gap, gap) <= reach * reach;
}

bool Overlaps(const Shape& a, const Shape& b) {
  return std::visit([](const auto& x, const auto& y) { return Overlaps(x, y); }, a, b);
}

Bounds BoundsOf(const OrientedBox& box) {
  const glm::mat3& u = box.axes;
  const Vec3& e = box.halfExtents;
  const Vec3 extents = glm::abs(u[0]) * e.x + glm::abs(u[1]) * e.y + glm::abs(u[2]) * e.z;
  return Bounds::FromCenterExtents(box.center, extents);
}

Bounds BoundsOf(const Sphere& sphere) {
  return Bounds::FromCenterExtents(sphere.center, Vec3(sphere.radius));
}

Bounds BoundsOf(const Shape& shape) {
  return std::visit([](const auto& s) { return BoundsOf(s); }, shape);
}

}  // namespace engine
