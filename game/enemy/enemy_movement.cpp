#include "game/enemy/enemy_movement.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/house/floor.hpp"
#include "game/house/room.hpp"

namespace Enemy::Locomotion {
namespace {

constexpr const char* kWalkState = "Walk Blend Tree";
// Cross-fade into the walk, as a fraction of the state's length.
constexpr float kWalkTransition = 0.1f;
constexpr float kLookAtDuration = 0.5f;
// Shorter vectors have no direction worth showing or facing.
constexpr float kMinLength = 0.00001f;

}  // namespace

void Movement::Awake() {
  _navAgent = gameObject().GetComponent<engine::NavAgent>();
  _animator = gameObject().GetComponentInChildren<engine::Animator>();
  _controller = gameObject().GetComponent<Enemy::Controller>();
  if (!_navAgent) engine::Log::Error(gameObject().Name() + " has no NavAgent: the enemy cannot walk", this);
}

void Movement::Update() {
  if (!_navAgent || !_animator) return;
  const engine::Vec3 local = glm::inverse(transform().Rotation()) * _navAgent->Velocity();
  const float length = glm::length(local);
  const engine::Vec3 direction = length > kMinLength ? local / length : engine::Vec3(0.0f);
  _animator->SetFloat(Speed, direction.z);
  _animator->SetFloat(Turn, direction.x);
}

void Movement::OnDestroy() {
  // The level's pending work goes with the enemy: its own tasks and those of the other objects of its scene. Tasks of
  // objects kept across loads (the ads timer, the haptics) and the objects' own routines are not the level's.
  world().Tasks().StopTasksOfScene(gameObject().Scene());
}

void Movement::Move(const engine::Vec3& position, engine::Callback callback) {
  if (!_navAgent) return;
  WalkTo(position);
  if (callback) AwaitArrival({.callback = std::move(callback)});
}

void Movement::Move(Waypoint& waypoint, bool executeArrivalAction) {
  if (!executeArrivalAction) {
    Move(waypoint.Position(), nullptr);
    return;
  }
  Move(waypoint.Position(), [controller = _controller, target = engine::Ref<Waypoint>(waypoint)] {
    IWaypointArrivalAction* action = target ? target->ArrivalAction() : nullptr;
    if (action && controller) action->Execute(*controller);
  });
}

void Movement::Move(Common::Floor& floor, engine::Callback callback) {
  const Common::Room* room = Common::Room::Find(transform().Position());
  if (!room) {
    engine::Log::Exception("NullReferenceException", "Couldn't find room with " + gameObject().Name(), &gameObject());
    return;
  }
  const Common::Floor* current = Common::Floor::Find(*room);
  const engine::Transform* exit = current ? current->Entrance() : nullptr;
  if (!exit) {
    engine::Log::Error(
        "Couldn't find the floor entrance of " + room->gameObject().Name() + " for " + gameObject().Name(),
        &gameObject());
    return;
  }
  if (!_navAgent) return;
  WalkTo(exit->Position());
  AwaitArrival({.changesFloor = true, .floor = floor, .callback = std::move(callback)});
}

void Movement::WalkTo(const engine::Vec3& position) {
  _navAgent->SetDestination(position);
  // Before the wait starts: a callback that runs at once (the enemy is there already) may cross-fade elsewhere.
  if (_animator) _animator->CrossFade(kWalkState, kWalkTransition);
}

void Movement::AwaitArrival(Arrival arrival) {
  _arrival = std::move(arrival);  // the one it replaces never runs
  if (HasArrived()) {
    // One arriving at once inside another's callback (a teleport's next waypoint) is left to the loop running that
    // one, so that a chain of them never nests deeper.
    if (_arrivingInARow) return;
    if (!RunArrivalsInARow()) return;
  }
  // One polling task serves every wait in turn, so that walk after walk (an arrival's callback ordering the next
  // walk from inside the poll) no task is started or ended.
  engine::TaskRunner& tasks = world().Tasks();
  if (_arrival && !tasks.IsRunning(_arrivalPoll)) _arrivalPoll = tasks.Start(*this, PollArrival(this));
}

bool Movement::RunArrivalsInARow() {
  const engine::Ref<Movement> self(this);  // a callback may destroy the enemy
  _arrivingInARow = true;
  int count = 0;
  for (; count < kMaxArrivalsInARow && _arrival && HasArrived(); ++count) {
    Arrive();
    if (!self) return false;
  }
  _arrivingInARow = false;
  if (count == kMaxArrivalsInARow && _arrival && HasArrived() && !_warnedOfArrivalCycle) {
    _warnedOfArrivalCycle = true;
    engine::Log::Warning(gameObject().Name() + ": " + std::to_string(kMaxArrivalsInARow) +
                             " arrivals in a row completed at once (waypoints that teleport in a cycle?); the rest "
                             "waits for the next frame",
                         this);
  }
  return true;
}

void Movement::Arrive() {
  Arrival arrival = std::move(*_arrival);
  _arrival.reset();
  if (arrival.changesFloor) {
    if (!arrival.floor) return;
    Teleport(*arrival.floor);
  }
  if (arrival.callback) arrival.callback();
}

bool Movement::Teleport(Common::Floor& floor) {
  const engine::Transform* entrance = floor.Entrance();
  if (!entrance) {
    engine::Log::Error(
        "Floor " + floor.gameObject().Name() + " has no entrance to place " + gameObject().Name() + " at", &floor);
    return false;
  }
  return Teleport(entrance->Position(), entrance->Rotation());
}

bool Movement::Teleport(const engine::Vec3& point) {
  return _navAgent && _navAgent->Warp(point);
}

bool Movement::Teleport(const engine::Vec3& point, const engine::Quat& rotation) {
  const bool placed = Teleport(point);
  transform().SetRotation(rotation);
  return placed;
}

bool Movement::TeleportFacing(const engine::Vec3& point, const engine::Vec3& facingDirection) {
  return Teleport(point, engine::math::LookRotation(facingDirection));
}

Waypoint* Movement::GetRandomWaypoint() {
  if (_waypoints.empty()) {
    engine::Log::Error(gameObject().Name() + " has no waypoints", this);
    return nullptr;
  }
  return _waypoints[static_cast<size_t>(world().Rng().Range(0, static_cast<int>(_waypoints.size())))].Get();
}

void Movement::Pause() {
  if (_navAgent) _navAgent->SetStopped(true);
}

void Movement::Resume() {
  if (_navAgent) _navAgent->SetStopped(false);
}

void Movement::LookAt(float x, float z, engine::Callback callback) {
  engine::Transform& node = transform();
  const engine::Vec3 own = node.Position();
  const engine::Vec3 direction(x - own.x, 0.0f, z - own.z);
  const engine::Quat facing =
      glm::length(direction) > kMinLength ? engine::math::LookRotation(direction) : node.Rotation();
  world().Tweens().Rotate(node, facing, kLookAtDuration, {.onComplete = std::move(callback)});
}

bool Movement::HasArrived() const {
  return _navAgent && glm::distance(transform().Position(), _navAgent->Destination()) <= kArrivalThreshold;
}

engine::Task Movement::PollArrival(engine::Ref<Movement> movement) {
  do {
    co_yield engine::WaitFrame{};
    if (movement && movement->_arrival && movement->HasArrived()) movement->Arrive();
  } while (movement && movement->_arrival);
}

}  // namespace Enemy::Locomotion
