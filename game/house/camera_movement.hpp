#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "game/core/singleton.hpp"

namespace Common {

// The level's camera: it glides after its target (the ghost, or the enemy while the enemy goes to be frightened),
// keeping the height above the ghost it was placed at, aiming only inside a rectangle marked by four nodes, and never
// changing its depth. The one CameraMovement of the scene; others reach it through Instance().
//
// The follow is an exponential approach: each frame the camera covers (rate + 1) × frame time of the remaining way
// on each axis (at most all of it), so with both rates 1 at 60 frames per second it covers 1/30 per frame.
//
// Lives on the camera's object. The ghost is the object tagged "Player", the enemy the scene's Enemy::Controller,
// both found at creation. Main thread only.
class CameraMovement final : public Singleton<CameraMovement> {
 public:
  // What the camera follows; null when there is nothing to follow (the camera then stays where it is).
  engine::Transform* Target() const { return _target.Get(); }
  void SetTarget(engine::Transform* node) { _target = node; }
  void TargetPlayer() { _target = _player; }
  void TargetEnemy() { _target = _enemy; }
  // World units from the camera to the goal computed in the last frame (the target with the height offset and the
  // bounds applied), not to the target itself.
  float DistanceToTarget() const;

  // Level-file fields: "_xSpeed" and "_ySpeed" (follow rates, default 1), "_mostLeft", "_mostRight" (their x bound
  // the goal's x), "_mostUp", "_mostDown" (their y bound the goal's y) and "_startingPosiiton" (where the camera is
  // put at creation), all objects. A bound left out does not limit that side; no start node leaves the camera where
  // it stands.
  template <class B>
  static void Describe(B& b) {
    b.Field("_xSpeed", &CameraMovement::_xSpeed);
    b.Field("_ySpeed", &CameraMovement::_ySpeed);
    b.Field("_mostLeft", &CameraMovement::_mostLeft);
    b.Field("_mostRight", &CameraMovement::_mostRight);
    b.Field("_mostUp", &CameraMovement::_mostUp);
    b.Field("_mostDown", &CameraMovement::_mostDown);
    b.Field("_startingPosiiton", &CameraMovement::_startingPosiiton);
  }

 protected:
  void Awake() override;
  void Start() override { TargetPlayer(); }
  void Update() override;

 private:
  engine::Ref<engine::Transform> _player;
  float _xSpeed = 1;
  float _ySpeed = 1;
  engine::Ref<engine::Transform> _mostLeft;
  engine::Ref<engine::Transform> _mostRight;
  engine::Ref<engine::Transform> _mostUp;
  engine::Ref<engine::Transform> _mostDown;
  engine::Ref<engine::Transform> _startingPosiiton;
  float _yOffset = 0;
  engine::Vec3 _targetPosition{0, 0, 0};
  engine::Ref<engine::Transform> _enemy;
  engine::Ref<engine::Transform> _target;
};

}  // namespace Common
