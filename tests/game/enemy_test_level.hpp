#pragma once

#include <string>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/math/math.hpp"
#include "engine/nav/nav_agent.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/enemy/enemy_movement.hpp"
#include "game/game_flow/level_rules.hpp"
#include "tests/game/support/game_test_world.hpp"

namespace enemy_test {

using engine::Vec3;
using game_test::ExpectNear;
using game_test::Json;
using game_test::TestSpoilable;

// The two-floor house of enemy/house.json: a ground floor of Kitchen (x 0 … 4, its lamp follows the enemy) and Hall
// (x 4 … 8), an upper floor of Bedroom and Study three units above, both floors entered at x 7, and navigation
// baked from their slabs. The enemy stands at (1, 0, 0) in the Kitchen, patrolling A (2, 0, 0) ⇄ B (6, 0, 0) with a
// delay of 2 s; C (2, 3, 0) → D (6, 3, 0) is a route upstairs. Three spoilable props: the Vase (seen from (3, 0, 0))
// in the Kitchen, the Clock (from (5.5, 0, 0)) in the Hall and the Painting (from (2.5, 3, 0)) in the Bedroom. The
// camera snaps to its goal every frame unless a test slows it.
//
// Each test adjusts `level` (the file's JSON) before Build(), the way a level designer would edit the file.
class EnemyLevelTest : public game_test::LevelFileTest {
 protected:
  EnemyLevelTest() : LevelFileTest("enemy/house.json") {}

  Enemy::Controller& EnemyController() { return Get<Enemy::Controller>("Enemy"); }
  Enemy::Locomotion::Movement& EnemyMovement() { return Get<Enemy::Locomotion::Movement>("Enemy"); }
  engine::NavAgent& EnemyAgent() { return Get<engine::NavAgent>("Enemy"); }
  engine::Animator& EnemyAnimator() { return Get<engine::Animator>("Enemy/Model"); }
  Vec3 EnemyPosition() { return Object("Enemy").transform().Position(); }
  TestSpoilable& Prop(std::string_view name) { return Get<TestSpoilable>("Props/" + std::string(name)); }
  void Spoil(std::string_view name) { Managers::LevelManager::Instance()->AddSpoiledObject(Prop(name)); }

  // The state the enemy's animator plays or is fading into.
  std::string AnimationState() { return game_test::PlayingState(EnemyAnimator()); }

  // Whether the enemy stands within the arrival distance of the world point (height differences of the navigation
  // surface included).
  bool EnemyAt(const Vec3& point) {
    return glm::distance(EnemyPosition(), point) <= Enemy::Locomotion::Movement::kArrivalThreshold;
  }
};

}  // namespace enemy_test
