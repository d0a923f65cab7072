#pragma once

#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace Enemy {
class Controller;
}

namespace Common {

class Room;

// The ghost's eyes in a hiding place. At rest they play a looking-around animation; once the enemy comes to a doorway
// of their room or into it, they turn towards a point 1.6 units above the enemy. When the enemy enters another room
// they go back: the eye nodes blend back to their rest rotation and only then does the animation restart from its
// beginning.
//
// Lives on the eyes' own object below the hiding place, with the looking-around Animator on the same object; the eye
// nodes are set in the level file. Their room is the first room that holds the eyes' position at creation, their
// enemy the level's Enemy::Controller. They follow the room events while hidden too, but turn only while shown.
// Main thread only.
class Eyes : public engine::Behaviour {
 public:
  enum class States { Wondering = 0, FollowEnemy = 1 };

  // Shows (activates) or hides (deactivates) the eyes' object.
  void Appear() { gameObject().SetActive(true); }
  void Disappear() { gameObject().SetActive(false); }

  // Level-file fields: "_eyes" (the eye nodes that turn) and "_followSpeed" (how fast they turn towards the enemy,
  // default 15: each frame makes _followSpeed × the frame's duration of the remaining turn, all of it at most).
  template <class B>
  static void Describe(B& b) {
    b.Field("_eyes", &Eyes::_eyes);
    b.Field("_followSpeed", &Eyes::_followSpeed);
  }

 protected:
  // Finds the room, the enemy and the animator, and subscribes to Room::EnemyNearDoorway and Room::EnemyEntered.
  void Awake() override;
  void OnDestroy() override;
  // Follows the enemy or returns to rest, as the state says.
  void Update() override;

 private:
  void OnEnemyNearDoorway(Room& room, Enemy::Controller& enemy);
  void OnEnemyEnterRoom(Room& room, Enemy::Controller& enemy);
  void FollowEnemy();
  void PlayWonderingEyesAnimation();
  bool AllEyesAtRest() const;

  std::vector<engine::Ref<engine::Transform>> _eyes;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<Room> _room;
  engine::Ref<Enemy::Controller> _enemy;
  float _followSpeed = 15;
  States _currentState = States::Wondering;
  float _lerpInterpolation = 0;
};

}  // namespace Common
