#include "game/enemy/enemy_controller.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "game/core/utils.hpp"
#include "game/enemy/enemy_movement.hpp"
#include "game/enemy/waypoint.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/house/camera_movement.hpp"
#include "game/house/floor.hpp"
#include "game/house/light.hpp"
#include "game/house/room.hpp"

namespace Enemy {
namespace {

using SpoiledRef = engine::Ref<Common::ISpoilableObject>;

// Normalised cross-fade durations (fractions of the target state's length).
constexpr float kIdleTransition = 0.5f;
constexpr float kScaredTransition = 0.3f;
// From the start of the object's scare to the enemy's fright, seconds.
constexpr float kFrightDelay = 0.45f;

// The level's deferred-call service. A level without one is broken; the check that needed it stops there.
Common::Utils* Deferred(const Controller& enemy) {
  Common::Utils* utils = Common::Utils::Instance();
  if (!utils) {
    engine::Log::Error("The level has no Common.Utils: " + enemy.gameObject().Name() + " cannot finish its check",
                       &enemy);
  }
  return utils;
}

// Whether the camera is within one unit of where it is heading (a level without a camera counts as arrived).
bool CameraHasArrived() {
  const Common::CameraMovement* camera = Common::CameraMovement::Instance();
  return !camera || std::floor(camera->DistanceToTarget()) <= 0.0f;
}

// The floor of the room that contains `point`; null outside every room.
Common::Floor* FloorAt(const engine::Vec3& point) {
  const Common::Room* room = Common::Room::Find(point);
  return room ? Common::Floor::Find(*room) : nullptr;
}

}  // namespace

float Controller::FearPercentage() const {
  if (_maxFearAmount <= 0) return 0.0f;
  return static_cast<float>(_currentFearAmount / _maxFearAmount) * 100.0f;
}

void Controller::Awake() {
  if (_maxFearAmount <= 0) _maxFearAmount = CountSpoilableObjects();

  _animator = gameObject().GetComponentInChildren<engine::Animator>();
  _animationCallbacks = gameObject().GetComponentInChildren<AnimationCallbacks>();
  if (_animationCallbacks)
    _animationCallbacks->FrightenedAnimationFinished.Subscribe(this, &Controller::OnScaredFinished);
  _movement = gameObject().GetComponent<Locomotion::Movement>();
  if (!_movement)
    engine::Log::Error(gameObject().Name() + " has no Enemy.Locomotion.Movement: the enemy cannot move", this);
  _flashLight = gameObject().GetComponentInChildren<Common::Light>();

  Common::Room::EnemyEntered.Subscribe(this, &Controller::OnEnteredRoom);
  Common::Room::LightOn.Subscribe(this, &Controller::OnRoomLightOn);

  if (Managers::LevelManager* rules = Managers::LevelManager::Instance()) {
    rules->ObjectSpoiled.Subscribe(this, &Controller::OnObjectSpoiled);
  } else {
    engine::Log::Error("The level has no Managers.LevelManager: " + gameObject().Name() + " notices no spoiled object",
                       this);
  }
}

void Controller::Start() {
  WalkToRandomWaypoint();
  _state = State::Patrolling;
}

void Controller::OnDestroy() {
  if (Managers::LevelManager* rules = Managers::LevelManager::Instance())
    rules->ObjectSpoiled.Unsubscribe(this, &Controller::OnObjectSpoiled);
  if (_animationCallbacks)
    _animationCallbacks->FrightenedAnimationFinished.Unsubscribe(this, &Controller::OnScaredFinished);
  Common::Room::EnemyEntered.Unsubscribe(this, &Controller::OnEnteredRoom);
  Common::Room::LightOn.Unsubscribe(this, &Controller::OnRoomLightOn);
}

int Controller::CountSpoilableObjects() const {
  int count = 0;
  for (const auto& object : world().Objects())
    if (object && object->ActiveInHierarchy() && object->GetComponent<Common::ISpoilableObject>()) ++count;
  return count;
}

void Controller::OnObjectSpoiled(Common::ISpoilableObject& spoilableObject) {
  // Busy with another object: this one stays listed and is taken up after the fright.
  if (_state == State::CheckingSpoiledObject || _state == State::Scared) return;
  // The manager lists an object before announcing it, so this is the last one of its list.
  CheckSpoiledObject(spoilableObject);
}

void Controller::CheckSpoiledObject(Common::ISpoilableObject& obj) {
  _state = State::CheckingSpoiledObject;
  const Common::Room* room = Common::Room::Find(Position());
  if (!room) {
    engine::Log::Error("Не нашлась комната с " + gameObject().Name(), &gameObject());
    return;
  }
  const Common::Floor* enemyFloor = Common::Floor::Find(*room);
  Common::Floor* objectFloor = FloorAt(obj.transform().Position());

  const SpoiledRef target = &obj;
  // An object in no room of any floor is walked to on this floor, as far as the mesh allows.
  if (!objectFloor || objectFloor == enemyFloor) {
    WalkToSpoiledObject(target);
  } else if (_movement) {
    _movement->Move(*objectFloor, [self = engine::Ref<Controller>(this), target] {
      if (self && target) self->WalkToSpoiledObject(target);
    });
  }
}

void Controller::WalkToSpoiledObject(SpoiledRef obj) {
  if (!_movement) return;
  _movement->Move(obj->Destination().Position(), [self = engine::Ref<Controller>(this), obj] {
    if (self && obj) self->LookAtSpoiledObject(obj);
  });
}

void Controller::LookAtSpoiledObject(SpoiledRef obj) {
  if (Common::CameraMovement* camera = Common::CameraMovement::Instance()) camera->TargetEnemy();
  const engine::Vec3 at = obj->transform().Position();
  _movement->LookAt(at.x, at.z, [self = engine::Ref<Controller>(this), obj] {
    if (self && obj) self->WaitForCamera(obj);
  });
}

void Controller::WaitForCamera(SpoiledRef obj) {
  Common::Utils* utils = Deferred(*this);
  if (!utils) return;
  utils->RunNextFrame([self = engine::Ref<Controller>(this), obj] {
    if (!self || !obj) return;
    if (Common::Utils* later = Deferred(*self))
      later->RunAfter(CameraHasArrived, [self, obj] {
        if (self && obj) self->LetSpoiledObjectScare(obj);
      });
  });
}

void Controller::LetSpoiledObjectScare(SpoiledRef obj) {
  if (_animator) _animator->CrossFade("Idle", kIdleTransition);
  if (Managers::LevelManager* rules = Managers::LevelManager::Instance()) rules->RemoveSpoiledObject(*obj);
  obj->OnEnemyArrived(*this);
  if (Common::Utils* utils = Deferred(*this))
    utils->RunAfter(kFrightDelay, [self = engine::Ref<Controller>(this)] {
      if (self) self->GetScared();
    });
}

void Controller::GetScared() {
  _state = State::Scared;
  if (_animator) _animator->CrossFade("Scared", kScaredTransition);
  ++_currentFearAmount;
  BeingScared.Raise();
}

void Controller::OnScaredFinished() {
  Scared.Raise();
  if (Common::CameraMovement* camera = Common::CameraMovement::Instance()) camera->TargetPlayer();
  engine::Log::Info("scared animation finishedd");
  if (Common::ISpoilableObject* next = NearestSpoiledObject()) {
    CheckSpoiledObject(*next);
    return;
  }
  _state = State::Patrolling;
  WalkToRandomWaypoint();
}

void Controller::WalkToRandomWaypoint() {
  if (!_movement) return;
  Locomotion::Waypoint* waypoint = _movement->GetRandomWaypoint();
  if (!waypoint) return;
  // The floors share no walkable surface: a waypoint upstairs walked to from downstairs would leave the enemy under
  // it for good, so the way there is through the floors' entrances, as for a spoiled object.
  const Common::Floor* enemyFloor = FloorAt(Position());
  Common::Floor* waypointFloor = FloorAt(waypoint->Position());
  if (!enemyFloor || !waypointFloor || waypointFloor == enemyFloor) {
    _movement->Move(*waypoint, true);
    return;
  }
  _movement->Move(*waypointFloor, [self = engine::Ref<Controller>(this), target = engine::Ref(waypoint)] {
    if (self && target && self->_movement) self->_movement->Move(*target, true);
  });
}

Common::ISpoilableObject* Controller::NearestSpoiledObject() const {
  const Managers::LevelManager* rules = Managers::LevelManager::Instance();
  if (!rules) return nullptr;
  Common::ISpoilableObject* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::infinity();
  for (const SpoiledRef& spoiled : rules->SpoiledObjects()) {
    if (!spoiled) continue;
    const float distance = glm::distance(spoiled->transform().Position(), Position());
    if (distance < nearestDistance) {
      nearest = spoiled.Get();
      nearestDistance = distance;
    }
  }
  return nearest;
}

void Controller::Idle() {
  _state = State::Idle;
  if (_animator) _animator->CrossFade("Idle", kIdleTransition);
}

void Controller::GoToWaypoint(Locomotion::Waypoint& waypoint) {
  if (_state == State::CheckingSpoiledObject) {
    engine::Log::Error(
        {"We are checking spoiled game object! Not going to the ", waypoint.gameObject().Name(), " waypoint!"},
        &waypoint);
    return;
  }
  if (_movement) _movement->Move(waypoint, true);
  _state = State::Patrolling;
}

void Controller::OnEnteredRoom(Common::Room& room, Controller& enemyController) {
  if (&enemyController != this) return;
  if (_flashLight) {
    if (room.IsLightOn())
      _flashLight->TurnOff();
    else
      _flashLight->TurnOn();
  }
  SetModelLayer(room.Layer());
}

void Controller::OnRoomLightOn(Common::Room& room) {
  if (_flashLight && room.IsInside(Position())) _flashLight->TurnOff();
}

void Controller::SetModelLayer(int layer) {
  if (!_modelGO) return;
  for (engine::Transform* child : _modelGO->transform().Children()) child->gameObject().SetLayer(layer);
}

void Controller::Pause() {
  if (_movement) _movement->Pause();
  if (_state == State::Patrolling && _animator) _animator->SetSpeed(0.0f);
}

void Controller::Resume() {
  if (_movement) _movement->Resume();
  // Whatever the state now: the patrol that a pause froze may have turned into a fright meanwhile, which must play.
  if (_animator) _animator->SetSpeed(1.0f);
}

}  // namespace Enemy
