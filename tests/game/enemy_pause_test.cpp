#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level_rules.hpp"
#include "tests/game/enemy_test_level.hpp"

namespace {

using Enemy::State;
using enemy_test::Vec3;

// The level pause (a mini-game), reaching the enemy through the level rules as it does in the game.
class EnemyPause : public enemy_test::EnemyLevelTest {
 protected:
  void Pause() { Managers::LevelManager::Instance()->Pause(); }
  void Resume() { Managers::LevelManager::Instance()->Resume(); }
  void WatchFrights() {
    EnemyController().BeingScared.Subscribe([this] { ++frights; });
    EnemyController().Scared.Subscribe([this] { ++frightsEnded; });
  }

  int frights = 0;
  int frightsEnded = 0;
};

TEST_F(EnemyPause, PausingThePatrolFreezesTheWalkAndItsAnimation) {
  Build();
  world.StepSeconds(0.3);
  ASSERT_EQ(EnemyController().GetState(), State::Patrolling);
  ASSERT_GT(glm::length(EnemyAgent().Velocity()), 0.0f);

  Pause();
  EXPECT_EQ(EnemyAgent().Velocity(), Vec3(0.0f));
  EXPECT_EQ(EnemyAnimator().Speed(), 0.0f);
  const Vec3 halted = EnemyPosition();
  const double clip = EnemyAnimator().NormalizedTime();
  world.StepSeconds(3);
  EXPECT_EQ(EnemyPosition(), halted);
  EXPECT_EQ(EnemyAnimator().NormalizedTime(), clip);

  Resume();
  EXPECT_EQ(EnemyAnimator().Speed(), 1.0f);
  world.StepSeconds(0.2);
  EXPECT_NE(EnemyPosition(), halted);
  EXPECT_NE(EnemyAnimator().NormalizedTime(), clip);
  ASSERT_TRUE(world.StepUntil([&] { return EnemyController().GetState() == State::Idle; }));
  EXPECT_TRUE(EnemyAt({2, 0, 0}));
}

TEST_F(EnemyPause, PausingDuringTheFrightStopsTheAgentButTheFrightPlaysOnAndTheLoopContinues) {
  Build();
  WatchFrights();
  world.StepFrame();
  Spoil("Vase");
  ASSERT_TRUE(world.StepUntil([&] { return frights > 0; }));
  Pause();
  EXPECT_EQ(EnemyAnimator().Speed(), 1.0f);
  ASSERT_TRUE(world.StepUntil([&] { return frightsEnded > 0; }, 120));
  // Back on the patrol, but standing until the level is resumed.
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
  const Vec3 halted = EnemyPosition();
  world.StepSeconds(1);
  EXPECT_EQ(EnemyPosition(), halted);
  Resume();
  ASSERT_TRUE(world.StepUntil([&] { return EnemyController().GetState() == State::Idle; }));
  EXPECT_TRUE(EnemyAt({2, 0, 0}));
}

// An object can be spoiled while the level is paused (a scaring object spoils itself a second after it was
// possessed). The patrol's frozen animation must not stay frozen into the fright, or the fright would never end.
TEST_F(EnemyPause, ResumeUnfreezesTheAnimationThoughThePatrolTurnedIntoACheckMeanwhile) {
  Build();
  WatchFrights();
  world.StepSeconds(0.3);
  Pause();
  Spoil("Vase");
  EXPECT_EQ(EnemyController().GetState(), State::CheckingSpoiledObject);
  world.StepSeconds(1);
  Resume();
  EXPECT_EQ(EnemyAnimator().Speed(), 1.0f);
  ASSERT_TRUE(world.StepUntil([&] { return frightsEnded > 0; }));
  EXPECT_EQ(frights, 1);
}

}  // namespace
