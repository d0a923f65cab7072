#include "game/house/camera_movement.hpp"

#include <glm/geometric.hpp>

#include "game/core/constants.hpp"
#include "game/enemy/enemy_controller.hpp"

namespace Common {

namespace {

// `value` kept within the bounds that are set (checked lowest first, so a bound pair set the wrong way round still
// gives one of its two values).
float ClampToBounds(float value, const engine::Transform* lowest, const engine::Transform* highest, int axis) {
  if (lowest && value < lowest->Position()[axis]) return lowest->Position()[axis];
  if (highest && value > highest->Position()[axis]) return highest->Position()[axis];
  return value;
}

float Approach(float from, float to, float fraction) {
  return from + (to - from) * glm::clamp(fraction, 0.0f, 1.0f);
}

}  // namespace

void CameraMovement::Awake() {
  Singleton::Awake();
  if (Enemy::Controller* enemy = world().FindObjectOfType<Enemy::Controller>()) _enemy = enemy->transform();
  if (engine::GameObject* player = world().FindWithTag(GameNames::kPlayerTag)) _player = player->transform();
  // The height above the ghost comes from where the camera stands in the level, before it is moved to its start.
  if (_player) _yOffset = transform().Position().y - _player->Position().y;
  if (_startingPosiiton) transform().SetPosition(_startingPosiiton->Position());
}

void CameraMovement::Update() {
  if (!_target) return;
  const engine::Vec3 position = transform().Position();
  const engine::Vec3 target = _target->Position();
  _targetPosition.z = position.z;
  _targetPosition.x = ClampToBounds(target.x, _mostLeft.Get(), _mostRight.Get(), 0);
  _targetPosition.y = ClampToBounds(target.y + _yOffset, _mostDown.Get(), _mostUp.Get(), 1);

  // The rate plus one: a rate of 0 still follows at one times the frame time.
  const float dt = world().Time().DeltaTime();
  transform().SetPosition({Approach(position.x, _targetPosition.x, (_xSpeed + 1) * dt),
                           Approach(position.y, _targetPosition.y, (_ySpeed + 1) * dt), _targetPosition.z});
}

float CameraMovement::DistanceToTarget() const {
  return glm::distance(transform().Position(), _targetPosition);
}

}  // namespace Common
