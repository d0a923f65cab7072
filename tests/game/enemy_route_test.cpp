#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/enemy/waypoint.hpp"
#include "tests/game/enemy_test_level.hpp"

namespace {

using Enemy::State;
using enemy_test::ExpectNear;
using enemy_test::Vec3;

// The patrol route of the house: A (2, 0, 0) ⇄ B (6, 0, 0), 2 s at each; C (2, 3, 0), facing +x, → D (6, 3, 0) after
// 1 s, where the route ends.
class EnemyRoute : public enemy_test::EnemyLevelTest {
 protected:
  // Steps until the enemy stands idle at `point`; returns the game time it took.
  double StepUntilIdleAt(const Vec3& point) {
    const double start = world.Time().Time();
    EXPECT_TRUE(world.StepUntil([&] { return EnemyController().GetState() == State::Idle && EnemyAt(point); }))
        << point.x << ", " << point.y << ", " << point.z;
    return world.Time().Time() - start;
  }
  // Steps until the enemy is patrolling again; returns the game time it took.
  double StepUntilPatrolling() {
    const double start = world.Time().Time();
    EXPECT_TRUE(world.StepUntil([&] { return EnemyController().GetState() == State::Patrolling; }));
    return world.Time().Time() - start;
  }
};

constexpr Vec3 kA{2, 0, 0};
constexpr Vec3 kB{6, 0, 0};
constexpr Vec3 kC{2, 3, 0};
constexpr Vec3 kD{6, 3, 0};
constexpr double kFrame = 1.0 / 60.0;

TEST_F(EnemyRoute, PatrolsFromARandomWaypointOnItsFirstFrame) {
  Build();
  EXPECT_EQ(EnemyController().GetState(), State::Idle);
  world.StepFrame();
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
  EXPECT_EQ(AnimationState(), "Walk Blend Tree");
  StepUntilIdleAt(kA);
}

TEST_F(EnemyRoute, WalksAToBAndBackIdlingTwoSecondsAtEach) {
  Build();
  StepUntilIdleAt(kA);
  for (const Vec3& next : {kB, kA, kB}) {
    EXPECT_EQ(AnimationState(), "Idle");
    const Vec3 resting = EnemyPosition();
    EXPECT_NEAR(StepUntilPatrolling(), 2.0, 1.5 * kFrame);
    ExpectNear(EnemyPosition(), resting, 0.06f);  // no further than the agent's last braking steps
    EXPECT_EQ(AnimationState(), "Walk Blend Tree");
    const double walk = StepUntilIdleAt(next);
    EXPECT_GT(walk, 2.0) << "4 units at 2 units per second";
  }
}

TEST_F(EnemyRoute, ATeleportWaypointPlacesTheEnemyAtItsTargetWhichCarriesTheRouteOn) {
  RemoveComponent("Route/A", "Enemy.Locomotion.GotoNextWaypointAction");
  NodeJson("Route/A")["components"].push_back(
      {{"type", "Enemy.Locomotion.TeleportWaypointAction"}, {"fields", {{"_waypoint", "Level/Route/C"}}}});
  Build();

  bool sawItUpstairsBeforeA = false;
  ASSERT_TRUE(world.StepUntil([&] {
    if (EnemyAt(kC)) return true;
    sawItUpstairsBeforeA = sawItUpstairsBeforeA || EnemyPosition().y > 1;
    return false;
  }));
  EXPECT_FALSE(sawItUpstairsBeforeA);
  // It vanished from A and stands at C facing C's way, idling: the state reads Patrolling, since GoToWaypoint set it
  // after C's action had already run.
  ExpectNear(Object("Enemy").transform().Forward(), {1, 0, 0}, 1e-4f);
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
  EXPECT_EQ(AnimationState(), "Idle");

  const Vec3 resting = EnemyPosition();
  world.StepSeconds(0.9);
  EXPECT_EQ(EnemyPosition(), resting);
  world.StepSeconds(0.2);
  EXPECT_NE(EnemyPosition(), resting);
  EXPECT_EQ(AnimationState(), "Walk Blend Tree");

  // D has no next waypoint: the route ends there, without even an idle.
  ASSERT_TRUE(world.StepUntil([&] { return EnemyAt(kD) && !EnemyAgent().HasPath(); }));
  const Vec3 end = EnemyPosition();
  world.StepSeconds(10);
  EXPECT_EQ(EnemyPosition(), end);
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
}

TEST_F(EnemyRoute, ATeleportWithoutTargetIsLoggedAndLeavesTheEnemyWhereItArrived) {
  RemoveComponent("Route/A", "Enemy.Locomotion.GotoNextWaypointAction");
  NodeJson("Route/A")["components"].push_back({{"type", "Enemy.Locomotion.TeleportWaypointAction"}});
  Build();
  ASSERT_TRUE(world.StepUntil([&] { return log.Contains("A: the teleport has no target waypoint"); }));
  EXPECT_TRUE(EnemyAt(kA));
  world.StepSeconds(3);
  EXPECT_TRUE(EnemyAt(kA));
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
}

// Waypoints that teleport to themselves or to each other: the enemy is put from one to the other without end, a
// bounded number of times a frame (said once), and the game goes on around it.
struct TeleportCycle {
  const char* name;
  std::vector<std::pair<const char*, const char*>> teleports;  // waypoint, its target
};

class EnemyTeleportCycle : public EnemyRoute, public ::testing::WithParamInterface<TeleportCycle> {};

TEST_P(EnemyTeleportCycle, NeitherOverflowsTheStackNorHoldsTheFrame) {
  for (const auto& [waypoint, target] : GetParam().teleports) {
    RemoveComponent(waypoint, "Enemy.Locomotion.GotoNextWaypointAction");
    NodeJson(waypoint)["components"].push_back(
        {{"type", "Enemy.Locomotion.TeleportWaypointAction"}, {"fields", {{"_waypoint", target}}}});
  }
  Build();
  world.StepSeconds(3);
  EXPECT_EQ(log.Count("Enemy: 16 arrivals in a row completed at once (waypoints that teleport in a cycle?); the rest "
                      "waits for the next frame"),
            1u);
  EXPECT_TRUE(EnemyAt(kA) || EnemyAt(kC));
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, EnemyTeleportCycle,
    ::testing::Values(TeleportCycle{"AToItself", {{"Route/A", "Level/Route/A"}}},
                      TeleportCycle{"AAndCToEachOther", {{"Route/A", "Level/Route/C"}, {"Route/C", "Level/Route/A"}}}),
    [](const ::testing::TestParamInfo<TeleportCycle>& instance) { return std::string(instance.param.name); });

// The delay at A runs out while the enemy is on its way to the spoiled Vase: the order to walk on to B is refused,
// and the route is found again only through a random waypoint after the fright.
TEST_F(EnemyRoute, AWaypointOrderDuringACheckIsRefusedAndThePatrolResumesAfterTheFright) {
  Build();
  StepUntilIdleAt(kA);
  world.StepSeconds(1.9);
  Spoil("Vase");
  EXPECT_EQ(EnemyController().GetState(), State::CheckingSpoiledObject);
  world.StepSeconds(0.2);
  ASSERT_EQ(log.Count("We are checking spoiled game object! Not going to the B waypoint!"), 1u);
  for (const engine::LogEntry& entry : log.Entries()) {
    if (entry.level != engine::LogLevel::Error) continue;
    EXPECT_EQ(entry.context, &Get<Enemy::Locomotion::Waypoint>("Route/B"));
  }

  ASSERT_TRUE(world.StepUntil([&] { return Prop("Vase").arrivals > 0; }));
  EXPECT_TRUE(EnemyAt({3, 0, 0})) << "it went to the Vase, not to B";
  ASSERT_TRUE(world.StepUntil([&] { return log.Contains("scared animation finishedd"); }));
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
  StepUntilIdleAt(kA);  // the only waypoint to draw from
  StepUntilIdleAt(kB);
}

}  // namespace

// The floors share no walkable surface, so a random waypoint on another floor is reached through both entrances,
// whether it is drawn on the first frame or after a fright upstairs.
TEST_F(EnemyRoute, ARandomWaypointOnAnotherFloorIsReachedThroughTheEntrances) {
  FieldsOf("Enemy", "Enemy.Locomotion.Movement")["_waypoints"] = {"Level/Route/C"};
  Build();
  bool atGroundEntrance = false;
  ASSERT_TRUE(world.StepUntil([&] {
    atGroundEntrance = atGroundEntrance || EnemyAt({7, 0, 0});
    return EnemyController().GetState() == State::Idle && EnemyAt(kC);
  }));
  EXPECT_TRUE(atGroundEntrance);
  EXPECT_FALSE(log.Contains("out of reach"));
}

TEST_F(EnemyRoute, AfterAFrightUpstairsThePatrolGoesBackDownstairs) {
  Build();
  StepUntilIdleAt(kA);
  Spoil("Painting");
  ASSERT_TRUE(world.StepUntil([&] { return log.Contains("scared animation finishedd"); }, 60 * 60));
  EXPECT_GT(EnemyPosition().y, 1) << "the fright was upstairs";
  StepUntilIdleAt(kA);  // the only waypoint to draw from
  EXPECT_FALSE(log.Contains("out of reach"));
}
