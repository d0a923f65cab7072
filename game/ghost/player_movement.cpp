/*
 * Turns each motion request into a tween on the ghost's node and keeps the tween's handle, one for
 * position and one for orientation. Move, LookAt and Rotate first kill the tween in their slot and
 * then start the next from the pose the node has reached, so LookAt and Rotate replace each other
 * while a flight goes on. The floor test stands apart: it casts a ray and changes nothing.
 */
#include "game/ghost/player_movement.hpp"

#include <glm/geometric.hpp>

#include "engine/core/log.hpp"
#include "engine/math/ray.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/constants.hpp"

namespace Player {
namespace {

// The floor test starts this far above the node, so that a ghost resting exactly on a floor still finds it.
constexpr float kFloorProbeLift = 0.01f;

}  // namespace

void Movement::Awake() {
  _animator = gameObject().GetComponentInChildren<engine::Animator>();
  // Written as a negated test so that NaN is reported as well as zero and negative speeds.
  if (!(_movementSpeed > 0)) {
    engine::Log::Error(
        "Player.Movement on " + gameObject().Name() + ": _movementSpeed must be positive; flights will arrive at once",
        this);
  }
}

void Movement::Move(const engine::Vec3& position, engine::Callback callback) {
  _moveTween.Kill();
  const float distance = glm::distance(transform().Position(), position);
  // At speed 3, a point 6 units away takes 2 seconds. A speed that is not positive gives 0, which
  // avoids a division by zero or a negative duration.
  const float duration = _movementSpeed > 0 ? distance / _movementSpeed : 0.0f;
  _moveTween = world().Tweens().Move(transform(), position, duration,
                                     {.easing = _movementEase, .onComplete = std::move(callback)});
  if (_animator) _animator->Play("Fly");
}

void Movement::LookAt(const engine::Vec3& position, engine::Callback callback) {
  _rotateTween.Kill();
  const engine::Vec3 direction = position - transform().Position();
  // A zero vector has no direction to build a rotation from, so the present rotation becomes the
  // goal and the callback still goes to a tween.
  const engine::Quat facing = glm::dot(direction, direction) > 0
                                  ? engine::math::LookRotation(direction, engine::math::kUp)
                                  : transform().Rotation();
  _rotateTween = world().Tweens().Rotate(transform(), facing, _LookAtDuration, {.onComplete = std::move(callback)});
}

void Movement::Rotate(const engine::Vec3& rotation, float duration, engine::Callback callback) {
  _rotateTween.Kill();
  _rotateTween = world().Tweens().LocalRotate(transform(), rotation, duration,
                                              {.easing = _movementEase, .onComplete = std::move(callback)});
}

void Movement::KillAllTweens() {
  _moveTween.Kill();
  _rotateTween.Kill();
}

bool Movement::IsAboveFloor(float distance) const {
  const engine::Transform& node = transform();
  // The lift uses up part of the reach: a `distance` of 1.47 ends 1.46 units below the node.
  const engine::Ray ray{node.Position() + node.Up() * kFloorProbeLift, -node.Up()};
  const auto hit = world().Physics().Raycast(ray, distance);
  if (!hit) return false;
  const engine::GameObject* object = hit->gameObject();
  // Only the nearest hit is judged, so an untagged object lying between the ghost and a floor
  // makes the answer false.
  return object && object->CompareTag(GameNames::kFloorTag);
}

}  // namespace Player
