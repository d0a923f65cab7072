#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "game/core/collision_events.hpp"
#include "game/core/contracts.hpp"
#include "game/enemy/enemy_state.hpp"

namespace Common {
class Light;
class Room;
}  // namespace Common

namespace Enemy {

namespace Locomotion {
class Movement;
class Waypoint;
}  // namespace Locomotion

// The mind of the person who lives in the house. It patrols the waypoint route, notices every object the ghost has
// spoiled, walks to it (changing floors when needed), looks at it, lets it play its scare and is frightened: each
// fright adds one to the fear, and the level is won when the fear reaches its maximum (Level decides that from the
// events below). It also lights its flashlight in dark rooms, puts it out in lit ones, and puts its model on the
// layer of the room it enters.
//
// The loop: patrol → an object is spoiled → walk to its Destination (through the floor entrances when it lies on
// another floor) → the camera follows the enemy → a 0.5 s turn to the object → one frame, then until the camera is
// less than 1 unit from its goal → "Idle", the object leaves the spoiled list and plays its scare → 0.45 s later
// the fright: fear + 1, BeingScared → the fright animation ends: Scared, the camera back on the ghost → the nearest
// remaining spoiled object, or a random waypoint.
//
// One per level, on the enemy's object (tagged "Enemy") beside Enemy::Locomotion::Movement and a NavAgent; the
// animator, its Enemy::AnimationCallbacks relay and the flashlight (a Common::Light) are on that object or below it.
// The animator's controller provides the states "Idle", "Scared" (whose end calls the relay) and "Walk Blend Tree".
// The level holds a Managers::LevelManager, a Common::Utils and a Common::CameraMovement. Main thread only.
class Controller final : public engine::Behaviour, public Common::IPausable {
 public:
  // Raised each time a fright animation has ended.
  engine::Event<> Scared;
  // Raised each time a fright begins, after the fear has grown.
  engine::Event<> BeingScared;

  // World position of the enemy's node.
  engine::Vec3 Position() const { return Behaviour::transform().Position(); }
  // The fear that wins the level: as the level file sets it, or, when that is 0 or less, the number of objects of the
  // level (active at the enemy's creation) that carry a Common::ISpoilableObject.
  int MaxFearAmount() const { return _maxFearAmount; }
  // Frights so far.
  int CurrentFearAmount() const { return _currentFearAmount; }
  // 100 × (CurrentFearAmount ÷ MaxFearAmount in whole numbers): 0 until the fear reaches the maximum, 100 from
  // there to just below twice the maximum, and so on; 0 when the maximum is 0.
  float FearPercentage() const;

  // Walks to `waypoint` and runs its arrival action there; the state becomes Patrolling (after the walk was
  // ordered, so an arrival at once runs the action first). Refused with an error log while checking a spoiled
  // object.
  void GoToWaypoint(Locomotion::Waypoint& waypoint);
  // Stands idle: state Idle, cross-fade to "Idle".
  void Idle();
  State GetState() const { return _state; }

  // Common::IPausable: the agent stops and, while patrolling, the walking animation freezes; Resume undoes both.
  // Everything else (the fright, waits, deferred calls) goes on.
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  void Pause() override;
  void Resume() override;

  // Level-file fields: "_modelGO" (the root of the enemy's model: its direct children take the layer of each room
  // entered) and "_maxFearAmount" (int; 0 or less counts the level's spoilable objects).
  template <class B>
  static void Describe(B& b) {
    b.Field("_modelGO", &Controller::_modelGO);
    b.Field("_maxFearAmount", &Controller::_maxFearAmount);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnObjectSpoiled(Common::ISpoilableObject& spoilableObject);
  void CheckSpoiledObject(Common::ISpoilableObject& obj);
  // The steps of a check once the enemy is on the object's floor, each run when the previous one has finished.
  void WalkToSpoiledObject(engine::Ref<Common::ISpoilableObject> obj);
  void LookAtSpoiledObject(engine::Ref<Common::ISpoilableObject> obj);
  void WaitForCamera(engine::Ref<Common::ISpoilableObject> obj);
  void LetSpoiledObjectScare(engine::Ref<Common::ISpoilableObject> obj);
  void GetScared();
  void OnScaredFinished();
  // Resumes the route at a random waypoint, changing floors first when it lies on another one.
  void WalkToRandomWaypoint();
  void OnEnteredRoom(Common::Room& room, Controller& enemyController);
  void OnRoomLightOn(Common::Room& room);
  void SetModelLayer(int layer);
  // The nearest live spoiled object still listed, the first listed among equals; null when none is.
  Common::ISpoilableObject* NearestSpoiledObject() const;
  int CountSpoilableObjects() const;

  engine::Ref<AnimationCallbacks> _animationCallbacks;
  engine::Ref<Locomotion::Movement> _movement;
  State _state = State::Idle;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<Common::Light> _flashLight;
  engine::Ref<engine::GameObject> _modelGO;
  int _maxFearAmount = 0;
  int _currentFearAmount = 0;
};

}  // namespace Enemy
