/*
 * Follows one enemy per level, turning its movement into alternating footsteps and its fright
 * event into a scream. Bind drops the old subscription, finds the new enemy and restarts the
 * distance count. LateUpdate adds up the movement and plays a step when a stride is full, at a
 * volume set by OffSight and StepVolume.
 */
#include "game/sound/enemy_sounds.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"
#include "game/enemy/enemy_controller.hpp"

namespace Sound {
namespace {

// Farther than this in one frame is a placement, not a step.
constexpr float kLongestFrameWalk = 1;
constexpr float kFarthestVolume = 0.25f;
// The scream comes from the head, not the feet.
constexpr engine::Vec3 kHeadHeight{0, 1.6f, 0};

}  // namespace

void EnemySounds::OnDestroy() {
  Unbind();
  LevelSound::OnDestroy();
}

void EnemySounds::Unbind() {
  if (_enemy) _enemy->BeingScared.Unsubscribe(this, &EnemySounds::Enemy_OnBeingScared);
  _enemy = nullptr;
}

void EnemySounds::Bind() {
  Unbind();
  _enemy = world().FindObjectOfType<Enemy::Controller>(true);
  if (!_enemy) return;
  _enemy->BeingScared.Subscribe(this, &EnemySounds::Enemy_OnBeingScared);
  _lastPosition = _enemy->Position();
  _walked = 0;
}

float EnemySounds::OffSight(const engine::Vec3& position) const {
  const engine::Camera* camera = engine::Camera::Main(world());
  if (!camera) return 0;
  // The depth along the view axis leaves the distance across it.
  const float depth = camera->WorldToScreenPoint(position).z;
  const float distance = glm::length(position - camera->transform().Position());
  // Pythagoras: distance 5 and depth 4 leave 3. The clamp keeps rounding from handing sqrt a
  // negative number.
  return std::sqrt(std::max(distance * distance - depth * depth, 0.0f));
}

float EnemySounds::StepVolume(float distance) const {
  if (distance <= _nearDistance || _farDistance <= _nearDistance) return 1;
  const float far = std::min((distance - _nearDistance) / (_farDistance - _nearDistance), 1.0f);
  // With the defaults 3 and 10, a distance of 6.5 gives far 0.5 and volume 1 - 0.5 * 0.75 = 0.625.
  return 1 - far * (1 - kFarthestVolume);
}

void EnemySounds::LateUpdate() {
  if (!_enemy) return;
  const engine::Vec3 position = _enemy->Position();
  const float moved = glm::length(position - _lastPosition);
  // Stored before the jump test, or a placement would be measured again every frame.
  _lastPosition = position;
  if (moved > kLongestFrameWalk) return;
  _walked += moved;
  if (_walked < _stride) return;
  // Keeps the remainder for the next step.
  _walked -= _stride;
  Play(_leftFoot ? _leftStep : _rightStep, position, StepVolume(OffSight(position)));
  _leftFoot = !_leftFoot;
}

void EnemySounds::Enemy_OnBeingScared() {
  if (_enemy) Play(_fright, _enemy->Position() + kHeadHeight);
}

}  // namespace Sound
