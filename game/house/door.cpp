/*
 * Runs the door as a four-state machine driven by two trigger relays. An enemy entering one volume
 * leads to Open, an enemy leaving the other to Close, and both go through Swing, which sets the
 * final state only when its tween completes. The handlers read that state to decide whether an
 * event counts.
 */
#include "game/house/door.hpp"

#include "engine/tween/tween_manager.hpp"
#include "game/core/constants.hpp"

namespace Common {

namespace {
constexpr float kSwingSeconds = 1;
}

void Door::Awake() {
  _closedYRotation = transform().LocalEulerAngles().y;
  // Both angles are fixed here: a leaf standing at 30 degrees with a rotation of 90 opens to 120.
  _openYRotation = _closedYRotation + _rotation;
  if (_openCollisionEvents)
    _openCollisionEvents->TriggerEntered.Subscribe(this, &Door::OpenCollisionEvents_OnTriggerEntered);
  if (_closeCollisionEvents)
    _closeCollisionEvents->TriggerExit.Subscribe(this, &Door::CloseCollisionEvents_OnTriggerExit);
  _state = State::Closed;
}

void Door::OnDestroy() {
  if (_openCollisionEvents)
    _openCollisionEvents->TriggerEntered.Unsubscribe(this, &Door::OpenCollisionEvents_OnTriggerEntered);
  if (_closeCollisionEvents)
    _closeCollisionEvents->TriggerExit.Unsubscribe(this, &Door::CloseCollisionEvents_OnTriggerExit);
}

void Door::Open() {
  _state = State::Opening;
  Swing(_openYRotation, State::Open);
}

void Door::Close() {
  _state = State::Closing;
  Swing(_closedYRotation, State::Closed);
}

void Door::Swing(float yRotation, State endState) {
  // One swing at a time: a door reopened while closing must not be declared Closed by the swing it interrupted.
  _swing.Kill();
  // The duration does not depend on the angle left, so a door reopened halfway turns more slowly.
  _swing = world().Tweens().LocalRotate(transform(), {0, yRotation, 0}, kSwingSeconds,
                                        {.onComplete = [this, endState] { _state = endState; }});
}

void Door::OpenCollisionEvents_OnTriggerEntered(engine::Collider& other) {
  if (!other.gameObject().CompareTag(GameNames::kEnemyTag)) return;
  // Opening and Open are left out so that a second entry does not restart the swing.
  if (_state == State::Closed || _state == State::Closing) Open();
}

void Door::CloseCollisionEvents_OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag(GameNames::kEnemyTag) && _state == State::Open) Close();
}

}  // namespace Common
