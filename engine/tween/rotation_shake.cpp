#include "engine/tween/rotation_shake.hpp"

#include <algorithm>
#include <cmath>

#include "engine/tween/ease.hpp"

namespace engine {
namespace {

// A uniformly distributed direction.
Vec3 RandomDirection(Random& random) {
  const float z = random.Range(-1.0f, 1.0f);
  const float azimuth = glm::radians(random.Range(0.0f, 360.0f));
  const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
  return {ring * std::cos(azimuth), ring * std::sin(azimuth), z};
}

// Swing directions live on the unit sphere of the axes that may turn at all, so that a shake about one axis swings
// at full strength instead of spending most of each swing on axes it may not use.
class SwingSpace {
 public:
  explicit SwingSpace(const Vec3& strength)
      : axes_(strength.x != 0 ? 1.0f : 0.0f, strength.y != 0 ? 1.0f : 0.0f, strength.z != 0 ? 1.0f : 0.0f) {}

  // `direction` flattened onto the usable axes, as a unit vector (zero when no axis may turn).
  Vec3 Flatten(const Vec3& direction) const {
    const Vec3 flat = direction * axes_;
    const float length = glm::length(flat);
    if (length > 1e-3f) return flat / length;
    // Perpendicular to every usable axis: take the first usable one.
    for (int axis = 0; axis < 3; ++axis)
      if (axes_[axis] != 0) return Vec3(axis == 0, axis == 1, axis == 2);
    return Vec3(0);
  }

 private:
  Vec3 axes_;
};

// `direction` turned by up to `maxDegrees` about a random axis perpendicular to it.
Vec3 Deviate(const Vec3& direction, float maxDegrees, Random& random) {
  Vec3 axis = glm::cross(direction, RandomDirection(random));
  if (glm::length(axis) < 1e-4f) axis = glm::cross(direction, std::abs(direction.x) < 0.9f ? math::kRight : math::kUp);
  return math::AngleAxis(random.Range(0.0f, maxDegrees), axis) * direction;
}

}  // namespace

void BuildShakeOffsets(std::vector<Vec3>& offsets, float duration, const Vec3& strength, const ShakeOptions& shake,
                       Random& random) {
  const int swings = std::max(2, static_cast<int>(std::lround(shake.vibrato * duration)));
  const float randomness = std::clamp(shake.randomness, 0.0f, 180.0f);
  const SwingSpace space(strength);
  offsets.clear();
  offsets.reserve(static_cast<size_t>(swings) + 1);
  offsets.push_back(Vec3(0));
  Vec3 direction = space.Flatten(RandomDirection(random));
  for (int i = 1; i < swings; ++i) {
    if (i > 1) direction = space.Flatten(Deviate(-direction, randomness, random));
    const float fade = shake.fadeOut ? static_cast<float>(swings - i) / static_cast<float>(swings) : 1.0f;
    // A unit direction scaled per axis keeps every component within its own strength.
    offsets.push_back(direction * strength * fade);
  }
  offsets.push_back(Vec3(0));
}

Vec3 ShakeOffsetAt(const std::vector<Vec3>& offsets, float progress) {
  const int segments = static_cast<int>(offsets.size()) - 1;
  if (segments < 1 || !(progress > 0) || progress >= 1) return Vec3(0);
  const float position = progress * static_cast<float>(segments);
  const int segment = std::min(static_cast<int>(position), segments - 1);
  // A blend of two points inside the strength box stays inside it.
  const float blend = EvaluateEase(Ease::InOutSine, position - static_cast<float>(segment));
  return offsets[segment] * (1 - blend) + offsets[segment + 1] * blend;
}

Quat RotationFromVector(const Vec3& degrees) {
  const float angle = glm::length(degrees);
  if (angle < 1e-6f) return Quat(1, 0, 0, 0);
  return math::AngleAxis(angle, degrees / angle);
}

}  // namespace engine
