#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/inplace_function.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/tween/animation_curve.hpp"
#include "engine/tween/tween_fields.hpp"
#include "engine/tween/tween_handle.hpp"

namespace Player {

// The ghost's motions, carried out for Player::Controller on the node of the object it sits on. It decides nothing:
// every motion is a tween, and there are two slots, position and orientation. A flight and a turn can run together;
// a new motion of a slot stops the running one of that slot where it is, without running its callback.
// Callbacks run in the world's tween pass. Main thread only.
class Movement : public engine::Behaviour {
 public:
  // Flies in a straight line to the world point `position` at `_movementSpeed` units per second, shaped by
  // `_movementEase`, and plays the animation state "Fly" at once (also when a flight was already running). The
  // duration is the distance from where the ghost is now, so a replacing flight keeps the speed. A flight to the
  // point where the ghost already is completes at the next tween pass. `callback` (may be empty) runs on arrival.
  void Move(const engine::Vec3& position, engine::Callback callback = {});
  // Turns, over `_LookAtDuration` seconds with the tweens' default ease, to face the world point `position` with
  // world up as up. A point at the ghost's own position keeps the orientation it has. Takes the orientation slot.
  void LookAt(const engine::Vec3& position, engine::Callback callback = {});
  // Turns the node's local rotation to the Euler angles `rotation` (degrees) over `duration` seconds, the shortest
  // way, shaped by `_movementEase`. Takes the orientation slot.
  void Rotate(const engine::Vec3& rotation, float duration, engine::Callback callback = {});
  // Stops the flight and the turn where they are; neither callback runs.
  void KillAllTweens();
  // Whether the nearest thing within `distance` world units straight below the ghost (along its own down axis,
  // from 0.01 above its node) is tagged "Floor". Every layer but "Ignore Raycast" counts; triggers count as the
  // physics world's global setting says.
  bool IsAboveFloor(float distance) const;

  // Level-file fields: "_movementSpeed" (world units per second, must be positive), "_LookAtDuration" (seconds)
  // and "_movementEase" (a curve: keys [time, value] or [time, value, inTangent, outTangent]).
  template <class B>
  static void Describe(B& b) {
    b.Field("_movementSpeed", &Movement::_movementSpeed);
    b.Field("_LookAtDuration", &Movement::_LookAtDuration);
    b.Field("_movementEase", &Movement::_movementEase);
  }

 protected:
  void Awake() override;

 private:
  float _movementSpeed = 0;
  float _LookAtDuration = 1;
  // Maps normalised time 0 … 1 to progress; shapes flights and Rotate turns. Linear until the scene sets one.
  engine::AnimationCurve _movementEase;
  engine::TweenHandle _moveTween;
  engine::TweenHandle _rotateTween;
  engine::Ref<engine::Animator> _animator;
};

}  // namespace Player
