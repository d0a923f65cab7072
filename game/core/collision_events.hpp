#pragma once

#include "engine/core/event.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"

namespace Common {

// Turns the physics callbacks of the object it sits on (a trigger volume, usually a child of the logic that cares)
// into events other components subscribe to.
class CollisionEvents : public engine::Behaviour {
 public:
  engine::Event<engine::Collider&> TriggerEntered;
  engine::Event<engine::Collider&> TriggerExit;
  engine::Event<engine::Collider&> TriggerStays;
  engine::Event<engine::Collider&> CollisionEntered;
  engine::Event<engine::Collider&> CollisionExit;

  void OnTriggerEnter(engine::Collider& other) override { TriggerEntered.Raise(other); }
  void OnTriggerExit(engine::Collider& other) override { TriggerExit.Raise(other); }
  void OnTriggerStay(engine::Collider& other) override { TriggerStays.Raise(other); }
  void OnCollisionEnter(engine::Collider& other) override { CollisionEntered.Raise(other); }
  void OnCollisionExit(engine::Collider& other) override { CollisionExit.Raise(other); }
};

// Relay of a scaring object's animated model: its scare clip calls OnScaringAnimationFinished at its end.
class AnimationCallbacks : public engine::Behaviour {
 public:
  engine::Event<> ScaringAnimationFinished;

  void OnScaringAnimationFinished() { ScaringAnimationFinished.Raise(); }

  template <class B>
  static void Describe(B& b) {
    b.Method("OnScaringAnimationFinished", &AnimationCallbacks::OnScaringAnimationFinished);
  }
};

}  // namespace Common

namespace Enemy {

// Relay of the enemy's animated model: the fright clip calls OnFrightenedAnimationFinished at its end.
class AnimationCallbacks : public engine::Behaviour {
 public:
  engine::Event<> FrightenedAnimationFinished;

  void OnFrightenedAnimationFinished() { FrightenedAnimationFinished.Raise(); }

  template <class B>
  static void Describe(B& b) {
    b.Method("OnFrightenedAnimationFinished", &AnimationCallbacks::OnFrightenedAnimationFinished);
  }
};

}  // namespace Enemy

namespace Player {

// Relay of the ghost's animated model: the possession, unpossession and death clips report their ends.
class AnimationCallbacks : public engine::Behaviour {
 public:
  engine::Event<> PossessionAnimationFinished;
  engine::Event<> UnpossessionAnimationFinished;
  engine::Event<> DeathAnimationFinished;

  void OnPossessionAnimationFinished() { PossessionAnimationFinished.Raise(); }
  void OnUnpossessionAnimationFinished() { UnpossessionAnimationFinished.Raise(); }
  void OnDeathAnimationFinished() { DeathAnimationFinished.Raise(); }

  template <class B>
  static void Describe(B& b) {
    b.Method("OnPossessionAnimationFinished", &AnimationCallbacks::OnPossessionAnimationFinished);
    b.Method("OnUnpossessionAnimationFinished", &AnimationCallbacks::OnUnpossessionAnimationFinished);
    b.Method("OnDeathAnimationFinished", &AnimationCallbacks::OnDeathAnimationFinished);
  }
};

}  // namespace Player
