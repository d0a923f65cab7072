/*
 * Steers a set of eye nodes by a two-valued state that room events write and Update reads. While
 * following, the animator is switched off and the code turns the nodes itself; while wondering,
 * the nodes are first blended back to rest and then handed to the animator again. The animator's
 * enabled flag therefore tells who drives the eyes.
 */
#include "game/interactables/eyes.hpp"

#include <algorithm>

#include "engine/math/math.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/house/room.hpp"

namespace Common {

namespace {
// Height above the enemy's position (its feet) that the eyes look at.
constexpr float kEnemyLookHeight = 1.6f;
// Growth of the return-to-rest blend per eye and second.
constexpr float kReturnSpeed = 0.1f;
// Squared length below which an eye's Euler angles count as zero.
constexpr float kRestTolerance = 1e-10f;
// The identity rotation, w first: an eye at rest is turned exactly as its parent.
const engine::Quat kRestRotation(1, 0, 0, 0);
}  // namespace

void Eyes::Awake() {
  const engine::Vec3 position = transform().Position();
  for (const engine::Ref<Room>& room : Room::Rooms()) {
    // The first match wins; with none, _room stays empty and no event can start the following.
    if (room && room->IsInside(position)) {
      _room = room;
      break;
    }
  }
  _enemy = world().FindObjectOfType<Enemy::Controller>();
  _animator = gameObject().GetComponent<engine::Animator>();
  Room::EnemyNearDoorway.Subscribe(this, &Eyes::OnEnemyNearDoorway);
  Room::EnemyEntered.Subscribe(this, &Eyes::OnEnemyEnterRoom);
}

void Eyes::OnDestroy() {
  Room::EnemyNearDoorway.Unsubscribe(this, &Eyes::OnEnemyNearDoorway);
  Room::EnemyEntered.Unsubscribe(this, &Eyes::OnEnemyEnterRoom);
}

void Eyes::OnEnemyNearDoorway(Room& room, Enemy::Controller& /*enemy*/) {
  if (_room == &room && _currentState == States::Wondering) _currentState = States::FollowEnemy;
}

void Eyes::OnEnemyEnterRoom(Room& room, Enemy::Controller& /*enemy*/) {
  _currentState = _room == &room ? States::FollowEnemy : States::Wondering;
}

void Eyes::Update() {
  switch (_currentState) {
    case States::FollowEnemy:
      FollowEnemy();
      break;
    case States::Wondering:
      PlayWonderingEyesAnimation();
      break;
  }
}

void Eyes::FollowEnemy() {
  if (_animator) _animator->SetEnabled(false);
  if (!_enemy) return;
  const engine::Vec3 target = _enemy->Position() + engine::Vec3{0, kEnemyLookHeight, 0};
  // Every eye looks from the eyes' own origin, so they stay parallel.
  const engine::Quat look = engine::math::LookRotation(target - transform().Position());
  // At the default speed of 15, a frame of 1/60 s covers 0.25 of the remaining turn; from 1/15 s
  // on the cap of 1 applies, so an eye lands on the target instead of overshooting.
  const float blend = std::min(1.0f, _followSpeed * world().Time().DeltaTime());
  for (const engine::Ref<engine::Transform>& eye : _eyes) {
    if (eye) eye->SetRotation(engine::math::Lerp(eye->Rotation(), look, blend));
  }
}

void Eyes::PlayWonderingEyesAnimation() {
  if (_animator && _animator->Enabled()) return;  // the looking-around animation is running
  if (AllEyesAtRest()) {
    _lerpInterpolation = 0;
    if (_animator) {
      if (const engine::AnimationState* state = _animator->CurrentState()) _animator->Play(state->name, 0);
      _animator->SetEnabled(true);
    }
    return;
  }
  const float dt = world().Time().DeltaTime();
  for (const engine::Ref<engine::Transform>& eye : _eyes) {
    if (!eye) continue;
    // The share is common to the eyes and grows once per eye, so two eyes raise it by 0.2 a
    // second. It is applied to the current rotation, which makes the return speed up.
    _lerpInterpolation += kReturnSpeed * dt;
    eye->SetLocalRotation(engine::math::Lerp(eye->LocalRotation(), kRestRotation, _lerpInterpolation));
  }
}

bool Eyes::AllEyesAtRest() const {
  // An empty list or a missing eye counts as at rest, so neither holds up the animation.
  return std::all_of(_eyes.begin(), _eyes.end(), [](const engine::Ref<engine::Transform>& eye) {
    if (!eye) return true;
    const engine::Vec3 euler = engine::math::ToEuler(eye->LocalRotation());
    return glm::dot(euler, euler) < kRestTolerance;
  });
}

}  // namespace Common
