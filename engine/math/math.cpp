/*
 * Converts between Euler angles, axes and quaternions, and measures and blends rotations, all
 * without shared state. FromEuler composes three AngleAxis turns, and ToEuler reads the angles
 * back from the matrix of that product.
 */
#include "engine/math/math.hpp"

#include <algorithm>
#include <cmath>

namespace engine::math {
namespace {

float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360, which has to become 0.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

}  // namespace

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat FromEuler(const Vec3& degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vec3 ToEuler(const Quat& rotation) {
  // Rotation matrix M = Ry * Rx * Rz; GLM matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: roll folds into yaw
    // Here cos x is near 0, so the usual terms vanish; pitch 90, yaw 30, roll 10 comes back as yaw
    // 20, roll 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float length = glm::length(forward);
  if (length < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 z = forward / length;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);  // forward parallel to up
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps acos from NaN.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Flipping b's sign keeps its rotation but puts it in a's hemisphere, giving the shorter arc.
  const Quat target = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(Quat(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                             a.z + (target.z - a.z) * t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const Quat target = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, target, t));
}

}  // namespace engine::math
