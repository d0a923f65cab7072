#pragma once

#include "engine/core/transform.hpp"

namespace Enemy {
class Controller;
}

// The four contracts through which the ghost, the enemy and the level rules address the objects of a level.
// Implementers are components; `transform` is the implementer's own node unless a contract says otherwise.

namespace Player {

// Something the ghost can fly into and possess.
class IPossessable {
 public:
  virtual ~IPossessable() = default;
  // Where the ghost flies first.
  virtual engine::Transform& Destination() = 0;
  // The object itself: the ghost turns to face it; its name appears in the ghost's log lines.
  virtual engine::Transform& transform() = 0;
  // The ghost's possession animation finished and its object was deactivated: the object now holds the ghost.
  virtual void OnPossessed() = 0;
  // The ghost left: its object is active again and its leaving animation has started.
  virtual void OnUnpossessed() = 0;
};

}  // namespace Player

namespace Common {

// Something that stops reacting and moving while the level is paused (during a mini-game).
class IPausable {
 public:
  virtual ~IPausable() = default;
  virtual engine::Transform& transform() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

// Something the ghost spoiled and the enemy comes to look at.
class ISpoilableObject {
 public:
  virtual ~ISpoilableObject() = default;
  // The object itself: its position decides the room and floor the enemy must reach and where the enemy looks.
  virtual engine::Transform& transform() = 0;
  // Where the enemy stands to look.
  virtual engine::Transform& Destination() = 0;
  // The enemy stands at Destination facing the object, and the object has left the spoiled list; the enemy's
  // fright follows 0.45 s later.
  virtual void OnEnemyArrived(Enemy::Controller& controller) = 0;
};

// Something that lights up when the ghost enters its room.
class IInteractableObjectHighlight {
 public:
  virtual ~IInteractableObjectHighlight() = default;
  virtual void OnPlayerEnteredRoom() = 0;
  virtual void Highlight() = 0;
  virtual void Unhighlight() = 0;
};

}  // namespace Common
