#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/math.hpp"
#include "game/ghost/player_controller.hpp"
#include "tests/game/ghost_test_level.hpp"

namespace {

using engine::Vec3;
using ghost_test::Box;
using ghost_test::Component;
using ghost_test::ExpectNear;
using ghost_test::Json;
using ghost_test::Node;
using Player::State;

// The house seen from the side: a floor whose top is at y = 0 and whose front face is at z = -2, a wall behind it
// whose node is at height 3 (front face at z = 1.4), and a sofa that can be tapped but is neither floor nor wall.
// The ghost floats at (0, 1, 0) and flies at 4 units per second at depth 0.
class GhostTaps : public ghost_test::LevelTest {
 protected:
  static constexpr float kFlightSeconds = 2;

  GhostTaps() {
    ghost = &SpawnGhost({0, 1, 0});
    Build(Node("House", {0, 0, 0}, Json::array(),
               {{"children",
                 {ghost_test::CameraNode(), ghost_test::TappableFloorNode(),
                  Node("Wall", {0, 3, 1.5f}, {Box({40, 6, 0.2f}), Component("Common.Clickable")}, {{"tag", "Wall"}}),
                  Node("Sofa", {-4, 0.5f, -1.5f}, {Box({1, 1, 1}), Component("Common.Clickable")})}}}));
  }

  void Fly() { world.StepSeconds(kFlightSeconds); }

  Player::Controller* ghost = nullptr;
};

struct TapCase {
  const char* what;
  Vec3 tapped;       // a point on the front of what is tapped
  Vec3 destination;  // where the ghost ends up
};

class GhostTapTarget : public GhostTaps, public ::testing::WithParamInterface<TapCase> {};

TEST_P(GhostTapTarget, FliesToTheTapAtItsDepth) {
  const TapCase& c = GetParam();
  Tap(c.tapped);
  Fly();
  ExpectNear(ghost->Position(), c.destination);
  EXPECT_EQ(ghost->GetState(), State::Idle);
}

INSTANTIATE_TEST_SUITE_P(Taps, GhostTapTarget,
                         ::testing::Values(TapCase{"floor: the touched point", {3, -0.05f, -2}, {3, -0.05f, 0}},
                                           TapCase{"wall: the wall's own height", {-2, 0.8f, 1.4f}, {-2, 3, 0}},
                                           TapCase{"anything else: no flight", {-4, 0.5f, -2}, {0, 1, 0}}));

TEST_F(GhostTaps, FlightTurnsTowardTheTargetThenSettlesFacingTheViewer) {
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Idle"});
  Tap({3, -0.05f, -2});
  EXPECT_EQ(ghost->GetState(), State::Moving);
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Movement"});
  EXPECT_EQ(AnimationState(), "Fly");
  world.StepSeconds(0.6);  // the half-second turn is over, the flight is not
  EXPECT_EQ(ghost->GetState(), State::Moving);
  ExpectNear(ghost->transform().Forward(), {1, 0, 0}, 0.01f);  // toward the target, level

  Fly();
  EXPECT_EQ(ghost->GetState(), State::Idle);
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Idle"});
  const std::string idle = AnimationState();
  EXPECT_TRUE(idle == "Idle 1" || idle == "Idle 2") << idle;
  ExpectNear(ghost->transform().Forward(), {0, 0, -1}, 0.01f);  // turned back to 180 degrees
}

TEST_F(GhostTaps, NewTapReplacesTheFlightAndTheReplacedOneNeverGoesIdle) {
  Tap({3, -0.05f, -2});
  world.StepSeconds(0.25);
  Tap({-8, -0.05f, -2});
  // The first flight would have ended by now; its Idle must not cut the second one short.
  world.StepSeconds(1);
  EXPECT_EQ(ghost->GetState(), State::Moving);
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Movement"});
  world.StepSeconds(2);
  EXPECT_EQ(ghost->GetState(), State::Idle);
  ExpectNear(ghost->Position(), {-8, -0.05f, 0});
}

struct ObstacleCase {
  const char* what;
  Vec3 offset;  // of the obstacle's centre from the tap target (-2, 3, 0)
  float nudgedX;
};

class GhostObstacleNudge : public GhostTaps, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(GhostObstacleNudge, MovesTheTargetAwayFromANearbyObstacleAlongX) {
  const ObstacleCase& c = GetParam();
  const Vec3 at = Vec3{-2, 3, 0} + c.offset;
  Build(Node("Lamp Shade", at, {Component("SphereCollider", {{"radius", 0.05}})}, {{"layer", "Ghost Obstacle"}}));
  Tap({-2, 0.8f, 1.4f});  // a wall tap: target (-2, 3, 0)
  Fly();
  ExpectNear(ghost->Position(), {c.nudgedX, 3, 0});
}

INSTANTIATE_TEST_SUITE_P(Obstacles, GhostObstacleNudge,
                         ::testing::Values(ObstacleCase{"obstacle to the right", {0.2f, 0, 0}, -2.3f},
                                           ObstacleCase{"obstacle to the left", {-0.2f, 0.1f, 0}, -1.7f},
                                           ObstacleCase{"obstacle right above", {0, 0.2f, 0}, -2},
                                           ObstacleCase{"obstacle out of reach", {0.6f, 0, 0}, -2}));

TEST_F(GhostTaps, TapsCountOnlyInStatesThatFlyAndWhileTheLevelRuns) {
  const Vec3 floorTap{3, -0.05f, -2};

  ghost->Pause();
  Tap(floorTap);
  EXPECT_EQ(ghost->GetState(), State::Idle);
  ghost->Resume();

  ghost->OnHidden();
  Tap(floorTap);
  EXPECT_EQ(ghost->GetState(), State::Hidden);

  ghost->SetState(State::Possessing);
  Tap(floorTap);
  EXPECT_EQ(ghost->GetState(), State::Possessing);

  ghost->SetState(State::Unpossesing);
  Tap(floorTap);
  EXPECT_EQ(ghost->GetState(), State::Unpossesing);

  ghost->OnSpoiling();
  Tap(floorTap);
  EXPECT_EQ(ghost->GetState(), State::Moving);
  Fly();
  ExpectNear(ghost->Position(), {3, -0.05f, 0});
}

TEST_F(GhostTaps, MoveFliesLikeATapThenGoesIdleAndCallsBack) {
  int arrived = 0;
  ghost->Move({0, 3, 0}, [&] {
    EXPECT_EQ(ghost->GetState(), State::Idle);
    ++arrived;
  });
  EXPECT_EQ(ghost->GetState(), State::Moving);
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Movement"});
  Fly();
  EXPECT_EQ(arrived, 1);
  ExpectNear(ghost->Position(), {0, 3, 0});
}

}  // namespace
