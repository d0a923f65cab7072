#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "game/core/contracts.hpp"
#include "game/interactables/interactable_base.hpp"

namespace Player {
class Controller;
}

namespace Common {

class Room;

namespace detail {

// The ghost and the enemy go to different places at a mini-game starter, but both contracts name the place
// `Destination`. These two bases give each contract its own answer.
class PossessableAtPlayerDestination : public Player::IPossessable {
 public:
  engine::Transform& Destination() final { return PlayerDestination(); }

 protected:
  virtual engine::Transform& PlayerDestination() = 0;
};

class SpoilableAtEnemyDestination : public ISpoilableObject {
 public:
  engine::Transform& Destination() final { return EnemyDestination(); }

 protected:
  virtual engine::Transform& EnemyDestination() = 0;
};

}  // namespace detail

// Base of the objects that are spoiled by winning a mini-game rather than by simply possessing them (the chandelier
// and the mirror). Possessing one brings its panel into place with the level paused; winning the game spoils the
// object, so that the enemy comes to look at it. Derived classes implement the taps, the possession and the enemy's
// arrival; this base holds what they share: the two destinations, the broken flag, the room the object stands in and
// the ghost.
//
// As Player::IPossessable its Destination is `_playerDestination`, as Common::ISpoilableObject `_enemyDestination`
// (each falls back on the object's own node when the level file sets none); `transform` is the object's own node for
// both. At creation it logs a NullReferenceException entry "Player destination transform is null" when the ghost's
// destination is missing, and "Couldn't find room with <b>NAME</b> " (with the object as context) when no room
// holds it; it goes on without them. The level holds one Player::Controller. Main thread only.
class SpoilableMiniGameStarter : public InteractableBase,
                                 public detail::PossessableAtPlayerDestination,
                                 public detail::SpoilableAtEnemyDestination {
 public:
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }

  // Level-file fields of every starter: "_playerDestination" (where the ghost flies to possess the object) and
  // "_enemyDestination" (where the enemy stands to look at it), marker objects.
  template <class B>
  static void Describe(B& b) {
    b.Field("_playerDestination", &SpoilableMiniGameStarter::_playerDestination);
    b.Field("_enemyDestination", &SpoilableMiniGameStarter::_enemyDestination);
  }

 protected:
  // The base's creation, then the checks above, the room and the ghost. Derived classes call it first.
  void Awake() override;

  engine::Transform& PlayerDestination() override;
  engine::Transform& EnemyDestination() override;

  // Set once the object's mini-game has been won: from then on taps are ignored and it never highlights again.
  bool _broken = false;
  // The room that held the object's position at creation; null when none did.
  engine::Ref<Room> _room;
  engine::Ref<Player::Controller> _playerController;

 private:
  engine::Ref<engine::Transform> _playerDestination;
  engine::Ref<engine::Transform> _enemyDestination;
};

}  // namespace Common
