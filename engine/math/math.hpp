#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Conventions of the whole engine: left-handed coordinates, +X right, +Y up, +Z forward (into the screen for a
// camera at the origin). Angles in the public API are degrees. Euler angles are applied Z first, then X, then Y
// (roll, pitch, yaw), which keeps yaw independent of pitch for upright objects.
namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

namespace math {

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat FromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& rotation);
// The rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible. A zero forward
// gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Angle in degrees between two rotations (0 … 180).
float Angle(const Quat& a, const Quat& b);
// Normalised linear blend of two rotations, `t` clamped to [0, 1]; takes the short way.
Quat Lerp(const Quat& a, const Quat& b, float t);
// Spherical blend, `t` clamped to [0, 1]; takes the short way.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, const Vec3& axis);

}  // namespace math
}  // namespace engine
