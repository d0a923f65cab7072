/*
 * Moves tween values between a record and its target, choosing the Transform property or the
 * callback by the record's kind. CaptureStart stores the start value and, for plain rotations, the
 * turn's axis and angle; ApplyProgress only reads them. A capture therefore has to come before the
 * first apply.
 */
#include "engine/tween/tween_values.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/tween/rotation_shake.hpp"

namespace engine {
namespace {

// Written as a weighted sum so that progress 0 and 1 give the ends bit for bit.
template <class T>
T Blend(const T& from, const T& to, float progress) {
  return from * (1 - progress) + to * progress;
}

Quat Turn(const TweenRecord& record, float progress) {
  // Multiplying out the whole turn could leave rounding error or the negated quaternion, so the
  // end is returned as stored.
  if (progress == 1) return record.toRotation;
  return record.fromRotation * glm::angleAxis(record.turnRadians * progress, record.turnAxis);
}

void CaptureTurn(TweenRecord& record, const Quat& from) {
  record.fromRotation = from;
  // Solves from * delta = to, which puts the axis in the start's local frame; Turn therefore
  // multiplies on the right.
  Quat delta = glm::normalize(glm::inverse(from) * record.toRotation);
  // q and -q are the same orientation; the one with w >= 0 is the turn of at most half a revolution.
  if (delta.w < 0) delta = -delta;
  const float sinHalf = glm::length(Vec3(delta.x, delta.y, delta.z));
  // With w >= 0 the half angle lies in [0, pi/2]. A delta of 270 degrees has w = -0.707; negated,
  // it gives 2 * atan2(0.707, 0.707), 90 degrees the other way.
  record.turnRadians = 2 * std::atan2(sinHalf, delta.w);
  // With no turn the vector has no direction and dividing by its length could give NaN; the angle
  // is then about 0, so a fixed axis does.
  record.turnAxis = sinHalf > 1e-7f ? Vec3(delta.x, delta.y, delta.z) / sinHalf : math::kUp;
}

}  // namespace

void CaptureStart(TweenRecord& record, Object& target) {
  switch (record.kind) {
    case TweenKind::Position:
      record.fromVector = static_cast<Transform&>(target).Position();
      break;
    case TweenKind::LocalPosition:
      record.fromVector = static_cast<Transform&>(target).LocalPosition();
      break;
    case TweenKind::Scale:
      record.fromVector = static_cast<Transform&>(target).LocalScale();
      break;
    case TweenKind::Rotation:
      CaptureTurn(record, static_cast<Transform&>(target).Rotation());
      break;
    case TweenKind::LocalRotation:
      CaptureTurn(record, static_cast<Transform&>(target).LocalRotation());
      break;
    case TweenKind::RotationShake:
      record.fromRotation = static_cast<Transform&>(target).LocalRotation();
      break;
    case TweenKind::Float:
      record.fromFloat = record.getter();
      break;
    case TweenKind::Sequence:
      break;
  }
}

void ApplyProgress(const TweenRecord& record, Object& target, float progress) {
  switch (record.kind) {
    case TweenKind::Position:
      static_cast<Transform&>(target).SetPosition(Blend(record.fromVector, record.toVector, progress));
      break;
    case TweenKind::LocalPosition:
      static_cast<Transform&>(target).SetLocalPosition(Blend(record.fromVector, record.toVector, progress));
      break;
    case TweenKind::Scale:
      static_cast<Transform&>(target).SetLocalScale(Blend(record.fromVector, record.toVector, progress));
      break;
    case TweenKind::Rotation:
      static_cast<Transform&>(target).SetRotation(Turn(record, progress));
      break;
    case TweenKind::LocalRotation:
      static_cast<Transform&>(target).SetLocalRotation(Turn(record, progress));
      break;
    case TweenKind::RotationShake: {
      const Vec3 offset = ShakeOffsetAt(record.shakeOffsets, std::clamp(progress, 0.0f, 1.0f));
      // Starts from the captured rotation, not the current one, so that offsets do not pile up
      // from call to call.
      static_cast<Transform&>(target).SetLocalRotation(record.fromRotation * RotationFromVector(offset));
      break;
    }
    case TweenKind::Float:
      record.setter(Blend(record.fromFloat, record.toFloat, progress));
      break;
    case TweenKind::Sequence:
      break;
  }
}

}  // namespace engine
