#pragma once

#include "game/sound/level_sound.hpp"

namespace Enemy {
class Controller;
}

namespace Sound {

// The person's sounds: a step each `_stride` units walked, left and right in turn, and a scream rising with each
// fright (Enemy::Controller BeingScared). A step is quieter the farther the person is from where the main camera looks:
// their distance from the camera's line of sight, full within `_nearDistance`, down to a quarter at `_farDistance` and
// beyond, so that a person off screen or on another floor is heard faintly whatever the level's camera distance. A
// jump of more than a unit in one frame is the person being placed on another floor, not a walk.
class EnemySounds : public LevelSound {
 public:
  // Loudness of a step `distance` units from the camera's line of sight.
  float StepVolume(float distance) const;

  // Scene-file fields: "_leftStep", "_rightStep" and "_fright" (WAV assets); "_stride" (units per step, default
  // 0.7); "_nearDistance" and "_farDistance" (units, defaults 3 and 10).
  template <class B>
  static void Describe(B& b) {
    b.Field("_leftStep", &EnemySounds::_leftStep);
    b.Field("_rightStep", &EnemySounds::_rightStep);
    b.Field("_fright", &EnemySounds::_fright);
    b.Field("_stride", &EnemySounds::_stride);
    b.Field("_nearDistance", &EnemySounds::_nearDistance);
    b.Field("_farDistance", &EnemySounds::_farDistance);
  }

 protected:
  void OnDestroy() override;
  void Bind() override;
  void LateUpdate() override;

 private:
  void Enemy_OnBeingScared();
  void Unbind();
  // How far `position` lies from the main camera's line of sight; 0 without a camera.
  float OffSight(const engine::Vec3& position) const;

  std::shared_ptr<const engine::AudioClip> _leftStep;
  std::shared_ptr<const engine::AudioClip> _rightStep;
  std::shared_ptr<const engine::AudioClip> _fright;
  float _stride = 0.7f;
  float _nearDistance = 3;
  float _farDistance = 10;
  engine::Ref<Enemy::Controller> _enemy;
  engine::Vec3 _lastPosition{};
  float _walked = 0;
  bool _leftFoot = true;
};

}  // namespace Sound
