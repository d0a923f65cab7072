#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "engine/math/math.hpp"
#include "engine/tasks/task_runner.hpp"
#include "game/core/utils.hpp"
#include "game/enemy/enemy_movement.hpp"
#include "game/enemy/waypoint.hpp"
#include "game/house/floor.hpp"
#include "tests/game/enemy_test_level.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

using Enemy::Locomotion::Waypoint;
using enemy_test::ExpectNear;
using enemy_test::Vec3;

// The enemy's legs alone: the house without the enemy's mind, so nothing moves unless a test says so.
class EnemyLocomotion : public enemy_test::EnemyLevelTest {
 protected:
  EnemyLocomotion() {
    RemoveComponent("Enemy", "Enemy.Controller");
    RemoveComponent("Rules", "Managers.LevelManager");
  }

  // A callback that counts its calls.
  std::function<void()> Counter(int& calls) {
    return [&calls] { ++calls; };
  }

  float Speed() { return EnemyAnimator().GetFloat("Speed"); }
  float Turn() { return EnemyAnimator().GetFloat("Turn"); }
};

TEST_F(EnemyLocomotion, WalksToThePointAndCallsBackOnceOnArrival) {
  Build();
  int arrived = 0;
  Vec3 whenCalled;
  EnemyMovement().Move(Vec3(3, 0, -0.5f), [&] {
    ++arrived;
    whenCalled = EnemyPosition();
  });
  EXPECT_EQ(AnimationState(), "Walk Blend Tree");
  EXPECT_EQ(arrived, 0);

  ASSERT_TRUE(world.StepUntil([&] { return arrived > 0; }));
  world.StepSeconds(2);
  EXPECT_EQ(arrived, 1);
  EXPECT_TRUE(EnemyAt({3, 0, -0.5f}));
  EXPECT_LE(glm::distance(whenCalled, EnemyAgent().Destination()), Enemy::Locomotion::Movement::kArrivalThreshold);
}

TEST_F(EnemyLocomotion, ADestinationWithinTheThresholdCallsBackInsideTheMove) {
  Build();
  world.StepFrame();
  int arrived = 0;
  EnemyMovement().Move(EnemyPosition() + Vec3(0.05f, 0, 0), Counter(arrived));
  EXPECT_EQ(arrived, 1);
  world.StepSeconds(1);
  EXPECT_EQ(arrived, 1);
}

// An arrival whose callback sends the enemy where it stands arrives at once again, and again: those run one after
// another in a loop, never one inside another's callback more than one deep, and a bounded number per call, so an
// endless chain neither overflows the stack nor holds up the frame.
TEST_F(EnemyLocomotion, ArrivalsCompletingAtOnceRunInABoundedLoopNotNested) {
  using Enemy::Locomotion::Movement;
  Build();
  world.StepFrame();
  int arrivals = 0;
  int depth = 0;
  int deepest = 0;
  std::function<void()> again = [&] {
    ++arrivals;
    deepest = std::max(deepest, ++depth);
    if (arrivals < 100'000) EnemyMovement().Move(EnemyPosition(), again);
    --depth;
  };
  EnemyMovement().Move(EnemyPosition(), again);
  EXPECT_EQ(arrivals, Movement::kMaxArrivalsInARow);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(log.Count("Enemy: 16 arrivals in a row completed at once (waypoints that teleport in a cycle?); the rest "
                      "waits for the next frame"),
            1u);

  // Each frame's poll takes the next one, which runs the following ones in its own loop.
  for (int frame = 1; frame <= 3; ++frame) {
    world.StepFrame();
    EXPECT_EQ(arrivals, Movement::kMaxArrivalsInARow + frame * (Movement::kMaxArrivalsInARow + 1));
  }
  EXPECT_EQ(deepest, 2);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u) << "said once";
}

TEST_F(EnemyLocomotion, ASecondMoveWithACallbackReplacesTheFirstWait) {
  Build();
  int first = 0;
  int second = 0;
  EnemyMovement().Move(Vec3(3, 0, 0), Counter(first));
  world.StepSeconds(0.3);
  EnemyMovement().Move(Vec3(5, 0, 0), Counter(second));  // the walk passes the first point on its way
  ASSERT_TRUE(world.StepUntil([&] { return second > 0; }));
  world.StepSeconds(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(EnemyAt({5, 0, 0}));
}

TEST_F(EnemyLocomotion, AMoveWithoutCallbackLeavesTheRunningWaitToFireAtTheNewDestination) {
  Build();
  int arrived = 0;
  Vec3 whenCalled;
  EnemyMovement().Move(Vec3(2, 0, 1), [&] {
    ++arrived;
    whenCalled = EnemyPosition();
  });
  world.StepSeconds(0.2);
  EnemyMovement().Move(Get<Waypoint>("Route/B"), false);
  ASSERT_TRUE(world.StepUntil([&] { return arrived > 0; }));
  ExpectNear(whenCalled, Get<Waypoint>("Route/B").Position(), 0.1f);
}

TEST_F(EnemyLocomotion, WalkingAnimationShowsTheDirectionOfMotionNotItsPace) {
  Build();
  world.StepFrames(2);
  EXPECT_EQ(Speed(), 0.0f);
  EXPECT_EQ(Turn(), 0.0f);

  // The enemy faces +z and sets off along +x: at first it walks sideways, still turning, and speeding up.
  EnemyMovement().Move(Vec3(7, 0, 0), {});
  world.StepFrames(3);
  EXPECT_LT(glm::length(EnemyAgent().Velocity()), EnemyAgent().Speed());
  EXPECT_NEAR(Speed() * Speed() + Turn() * Turn(), 1.0f, 1e-4f);
  EXPECT_GT(Turn(), 0.5f);

  world.StepSeconds(0.5);
  EXPECT_NEAR(Speed(), 1.0f, 1e-4f);
  EXPECT_NEAR(Turn(), 0.0f, 1e-2f);

  ASSERT_TRUE(world.StepUntil([&] { return !EnemyAgent().HasPath(); }));
  world.StepFrame();
  EXPECT_EQ(Speed(), 0.0f);
  EXPECT_EQ(Turn(), 0.0f);
}

TEST_F(EnemyLocomotion, ChangesFloorsThroughItsOwnEntranceThenTheTargetFloorsEntrance) {
  Build();
  const engine::Transform& upstairs = *Get<Common::Floor>("House/Upper floor").Entrance();
  bool stoodAtOwnEntrance = false;
  int arrived = 0;
  Vec3 whenCalled;
  Vec3 facingWhenCalled;
  EnemyMovement().Move(Get<Common::Floor>("House/Upper floor"), [&] {
    ++arrived;
    whenCalled = EnemyPosition();
    facingWhenCalled = Object("Enemy").transform().Forward();
  });
  ASSERT_TRUE(world.StepUntil([&] {
    stoodAtOwnEntrance = stoodAtOwnEntrance || EnemyAt({7, 0, 0});
    return arrived > 0;
  }));
  EXPECT_TRUE(stoodAtOwnEntrance);
  ExpectNear(whenCalled, upstairs.Position(), 0.1f);
  ExpectNear(facingWhenCalled, upstairs.Forward(), 1e-4f);
  ExpectNear(facingWhenCalled, {-1, 0, 0}, 1e-4f);

  // The other floor's mesh carries it from there.
  int walked = 0;
  EnemyMovement().Move(Vec3(2, 3, 0), Counter(walked));
  ASSERT_TRUE(world.StepUntil([&] { return walked > 0; }));
  EXPECT_TRUE(EnemyAt({2, 3, 0}));
}

// Standing at its own floor's entrance, the enemy arrives there at once, is placed upstairs and sets off on the
// callback's walk, whose wait is the one that a later order replaces.
TEST_F(EnemyLocomotion, AWaitStartedFromACallbackThatRanAtOnceIsReplacedByTheNextMove) {
  NodeJson("Enemy")["position"] = {7, 0, 0};
  Build();
  world.StepFrame();
  int upstairsWalk = 0;
  int laterOrder = 0;
  EnemyMovement().Move(Get<Common::Floor>("House/Upper floor"),
                       [&] { EnemyMovement().Move(Vec3(2, 3, 0), Counter(upstairsWalk)); });
  ExpectNear(EnemyPosition(), {7, 3, 0}, 0.05f);

  EnemyMovement().Move(Vec3(5, 3, 0), Counter(laterOrder));
  ASSERT_TRUE(world.StepUntil([&] { return laterOrder > 0; }));
  world.StepSeconds(1);
  EXPECT_EQ(upstairsWalk, 0);
  EXPECT_EQ(laterOrder, 1);
}

TEST_F(EnemyLocomotion, ChangingFloorsFromOutsideEveryRoomIsLoggedAndAbandoned) {
  FieldsOf("House/Ground floor/Kitchen", "BoxCollider")["size"] = {2, 3, 3};  // the Kitchen now ends at x 1
  NodeJson("Enemy")["position"] = {0.5, 0, 0};
  Build();
  int arrived = 0;
  EnemyMovement().Move(Get<Common::Floor>("House/Upper floor"), Counter(arrived));
  world.StepSeconds(3);
  EXPECT_EQ(arrived, 0);
  ExpectNear(EnemyPosition(), {0.5f, 0, 0}, 0.05f);
  ASSERT_EQ(log.Texts(engine::LogLevel::Exception).size(), 1u);
  EXPECT_EQ(log.Texts(engine::LogLevel::Exception)[0], "NullReferenceException: Couldn't find room with Enemy");
  const auto& entry = log.Entries().back();
  EXPECT_EQ(entry.context, &Object("Enemy"));
}

TEST_F(EnemyLocomotion, TeleportsPlaceAtOnceOnTheMeshAndReportWhetherThePointWasOnIt) {
  Build();
  engine::Transform& enemy = Object("Enemy").transform();
  Enemy::Locomotion::Movement& legs = EnemyMovement();

  EXPECT_TRUE(legs.Teleport(Vec3(6, 0, 1)));
  ExpectNear(enemy.Position(), {6, 0, 1}, 0.05f);
  ExpectNear(enemy.Forward(), {0, 0, 1}, 1e-5f);  // rotation kept

  EXPECT_FALSE(legs.Teleport(Vec3(20, 0, 0)));
  ExpectNear(enemy.Position(), {6, 0, 1}, 0.05f);

  const engine::Quat halfTurn = engine::math::FromEuler({0, 180, 0});
  EXPECT_FALSE(legs.Teleport(Vec3(20, 0, 0), halfTurn));
  ExpectNear(enemy.Position(), {6, 0, 1}, 0.05f);
  ExpectNear(enemy.Forward(), {0, 0, -1}, 1e-5f);  // turned all the same

  EXPECT_TRUE(legs.TeleportFacing(Vec3(2, 3, 0), Vec3(1, 0, 1)));
  ExpectNear(enemy.Position(), {2, 3, 0}, 0.05f);
  ExpectNear(enemy.Forward(), glm::normalize(Vec3(1, 0, 1)), 1e-5f);

  EXPECT_TRUE(legs.Teleport(Get<Common::Floor>("House/Ground floor")));
  ExpectNear(enemy.Position(), {7, 0, 0}, 0.05f);
  ExpectNear(enemy.Forward(), {-1, 0, 0}, 1e-5f);
}

TEST_F(EnemyLocomotion, LookAtTurnsAboutTheVerticalOverHalfASecondThenCallsBack) {
  Build();
  world.StepFrame();
  int turned = 0;
  const float height = EnemyPosition().y;
  EnemyMovement().LookAt(-2, 3, Counter(turned));  // from (1, 0): 3 units left, 3 units back-to-front
  world.StepSeconds(0.25);
  EXPECT_EQ(turned, 0);
  world.StepSeconds(0.27);
  EXPECT_EQ(turned, 1);
  ExpectNear(Object("Enemy").transform().Forward(), glm::normalize(Vec3(-1, 0, 1)), 1e-4f);
  EXPECT_EQ(EnemyPosition().y, height);
}

TEST_F(EnemyLocomotion, PauseHaltsTheWalkAtOnceAndTheArrivalWaitsForResume) {
  Build();
  int arrived = 0;
  EnemyMovement().Move(Vec3(6, 0, 0), Counter(arrived));
  world.StepSeconds(1);
  EnemyMovement().Pause();
  EXPECT_EQ(EnemyAgent().Velocity(), Vec3(0.0f));
  const Vec3 halted = EnemyPosition();
  world.StepSeconds(5);
  EXPECT_EQ(EnemyPosition(), halted);
  EXPECT_EQ(arrived, 0);

  EnemyMovement().Resume();
  ASSERT_TRUE(world.StepUntil([&] { return arrived > 0; }));
  EXPECT_TRUE(EnemyAt({6, 0, 0}));
}

TEST_F(EnemyLocomotion, RandomWaypointsAreDrawnFromTheLevelsListOnly) {
  FieldsOf("Enemy", "Enemy.Locomotion.Movement")["_waypoints"] = {"Level/Route/A", "Level/Route/C", "Level/Route/D"};
  Build();
  std::map<Waypoint*, int> draws;
  for (int i = 0; i < 300; ++i) ++draws[EnemyMovement().GetRandomWaypoint()];
  ASSERT_EQ(draws.size(), 3u);
  for (const char* name : {"Route/A", "Route/C", "Route/D"}) EXPECT_GT(draws[&Get<Waypoint>(name)], 60) << name;
}

// A patrol: each arrival's callback orders the next walk, from inside the wait that arrived. Once every kind of step
// has been taken, walk after walk costs no allocation.
TEST_F(EnemyLocomotion, WalksOrderedFromArrivalCallbacksDoNotAllocate) {
  Build();
  const std::array<Vec3, 2> ends{Vec3(2, 0, 0), Vec3(6, 0, 0)};
  int arrivals = 0;
  // Each callback holds a reference to the enemy, as the game's do: more than a std::function keeps in place.
  const engine::Ref<engine::GameObject> enemy = Object("Enemy");
  std::function<void()> walkOn = [&] {
    ++arrivals;
    EnemyMovement().Move(ends[static_cast<size_t>(arrivals % 2)], [enemy, &walkOn] {
      if (enemy) walkOn();
    });
  };
  EnemyMovement().Move(ends[0], [enemy, &walkOn] {
    if (enemy) walkOn();
  });
  ASSERT_TRUE(world.StepUntil([&] { return arrivals >= 3; }));

  const testing_support::AllocationCount allocations;
  ASSERT_TRUE(world.StepUntil([&] { return arrivals >= 9; }));
  EXPECT_EQ(allocations.Count(), 0);
}

TEST_F(EnemyLocomotion, DestroyingTheEnemyStopsEveryPendingTaskOfTheGame) {
  Build();
  int deferred = 0;
  int arrived = 0;
  Common::Utils::Instance()->RunAfter(1.0f, Counter(deferred));  // someone else's deferred call
  EnemyMovement().Move(Vec3(6, 0, 0), Counter(arrived));
  world.StepFrame();
  world.Destroy(Object("Enemy"));
  world.StepFrame();
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
  world.StepSeconds(2);
  EXPECT_EQ(deferred, 0);
  EXPECT_EQ(arrived, 0);

  // Later requests run as usual.
  Common::Utils::Instance()->RunNextFrame(Counter(deferred));
  world.StepFrame();
  EXPECT_EQ(deferred, 1);
}

}  // namespace
