#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_handle.hpp"
#include "game/core/collision_events.hpp"

namespace Common {

// A door of the house. It swings open about its vertical axis when the enemy enters its opening volume and swings
// shut when the enemy leaves its closing volume with the door fully open; nothing else moves it.
//
// Lives on the door leaf's node; the two volumes' Common::CollisionEvents relays are set in the level file. The
// angle the node stands at when created is the shut angle. Main thread only.
class Door : public engine::Behaviour {
 public:
  enum class State { Opening = 0, Closing = 1, Open = 2, Closed = 3 };

  // Swings to the open angle over 1 s (state Opening, then Open), from wherever the door stands; a swing in progress
  // stops where it is.
  void Open();
  // Swings to the shut angle over 1 s (state Closing, then Closed), likewise.
  void Close();
  // Sets the state only; the door does not move.
  void SetState(State state) { _state = state; }
  State GetState() const { return _state; }

  // Level-file fields: "_rotation" (swing angle, degrees, default 90), "_openCollisionEvents" and
  // "_closeCollisionEvents" (the relays of the opening and the closing volume).
  template <class B>
  static void Describe(B& b) {
    b.Field("_rotation", &Door::_rotation);
    b.Field("_openCollisionEvents", &Door::_openCollisionEvents);
    b.Field("_closeCollisionEvents", &Door::_closeCollisionEvents);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Turns the node's local rotation to (0, `yRotation`, 0) over 1 s and enters `endState` when there.
  void Swing(float yRotation, State endState);

  void OpenCollisionEvents_OnTriggerEntered(engine::Collider& other);
  void CloseCollisionEvents_OnTriggerExit(engine::Collider& other);

  float _rotation = 90;
  float _openYRotation = 0;
  float _closedYRotation = 0;
  State _state = State::Closed;
  engine::Ref<CollisionEvents> _openCollisionEvents;
  engine::Ref<CollisionEvents> _closeCollisionEvents;
  engine::TweenHandle _swing;
};

}  // namespace Common
