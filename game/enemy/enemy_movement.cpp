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
  world().Tasks().StopAll();
}

void Movement::Move(const engine::Vec3& position, std::function<void()> callback) {
  if (!_navAgent) return;
  _navAgent->SetDestination(position);
  // Before the wait starts: a callback that runs at once (the enemy is there already) may cross-fade elsewhere.
  if (_animator) _animator->CrossFade(kWalkState, kWalkTransition);
  if (!callback) return;

  engine::TaskRunner& tasks = world().Tasks();
  tasks.Stop(_arrivalWaitHandle);
  _arrivalWaitHandle = {};
  const engine::TaskHandle wait = tasks.Start(WaitForArrival(this, std::move(callback)));
  // A wait that arrived at once has ended inside Start, and its callback may have started the next wait, which is
  // the one to keep.
  if (tasks.IsRunning(wait)) _arrivalWaitHandle = wait;
}

void Movement::Move(Waypoint& waypoint, bool executeArrivalAction) {
  std::function<void()> arrival;
  if (executeArrivalAction) {
    arrival = [controller = _controller, target = engine::Ref<Waypoint>(waypoint)] {
      IWaypointArrivalAction* action = target ? target->ArrivalAction() : nullptr;
      if (action && controller) action->Execute(*controller);
    };
  }
  Move(waypoint.Position(), std::move(arrival));
}

void Movement::Move(Common::Floor& floor, std::function<void()> callback) {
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
  Move(exit->Position(), [self = engine::Ref<Movement>(this), target = engine::Ref<Common::Floor>(floor),
                          callback = std::move(callback)] {
    if (!self || !target) return;
    self->Teleport(*target);
    if (callback) callback();
  });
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

void Movement::LookAt(float x, float z, std::function<void()> callback) {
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

engine::Task Movement::WaitForArrival(engine::Ref<Movement> movement, std::function<void()> callback) {
  while (movement && !movement->HasArrived()) co_yield engine::WaitFrame{};
  if (movement) callback();
}

}  // namespace Enemy::Locomotion
