/*
 * Drives Player::Movement directly, without the ghost's controller, and checks positions, facing,
 * the animator's state and callback counts after a set number of frames. Flights and turns run
 * side by side, while a new flight replaces the old flight and a new turn replaces the old turn,
 * dropping the replaced callback. Frame counts come from distance over speed at 60 frames per
 * second, often with one frame added so the end is surely reached. The last part flies the ghost
 * to several places and asks whether a floor lies below.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/math/math.hpp"
#include "game/ghost/player_movement.hpp"
#include "tests/game/ghost_test_level.hpp"

namespace {

using engine::Vec3;
using ghost_test::Box;
using ghost_test::Component;
using ghost_test::ExpectNear;
using ghost_test::Json;
using ghost_test::Node;

// A ghost at (0, 1, 0) flying at 2 units per second and turning to look in 0.5 s, over a floor whose top is at
// y = 0, beside a table whose top is at y = 0.8 (x from 4 to 6).
class GhostMovement : public ghost_test::LevelTest {
 protected:
  // The ghost is a child of the house, so both are looked up by path from it. The stored pointers
  // are borrowed from the built objects and last only as long as those do.
  GhostMovement() {
    const Json ghost =
        Node("Ghost", {0, 1, 0}, {Component("Player.Movement", {{"_movementSpeed", 2}, {"_LookAtDuration", 0.5}})},
             {{"children",
               {Node("Model", {0, 0, 0}, {Component("Animator", {{"controller", "ghost/ghost_animator.json"}})})}}});
    house_ = &Build(Node("House", {0, 0, 0}, Json::array(),
                         {{"children",
                           {ghost, Node("Floor", {0, -0.5f, 0}, {Box({40, 1, 4})}, {{"tag", "Floor"}}),
                            Node("Table", {5, 0.4f, 0}, {Box({2, 0.8f, 1})})}}}));
    ghostObject_ = &Object(*house_, "Ghost");
    movement_ = ghostObject_->GetComponent<Player::Movement>();
    animator_ = Object(*house_, "Ghost/Model").GetComponent<engine::Animator>();
  }

  engine::Transform& ghost() { return ghostObject_->transform(); }
  Player::Movement& movement() { return *movement_; }
  std::string PlayingState() const { return animator_->CurrentState()->name; }

  engine::GameObject* house_ = nullptr;
  engine::GameObject* ghostObject_ = nullptr;
  Player::Movement* movement_ = nullptr;
  engine::Animator* animator_ = nullptr;
};

TEST_F(GhostMovement, FliesAtItsSpeedPlaysFlyAndCallsBackOnArrival) {
  int arrivals = 0;
  // Four units at 2 units per second take 2 s, or 120 frames, so x should be 2 after the first 60.
  movement().Move({4, 1, 0}, [&] { ++arrivals; });
  EXPECT_EQ(PlayingState(), "Fly");

  world.StepFrames(60);  // 1 s of a 2 s flight, on the straight default curve
  ExpectNear(ghost().Position(), {2, 1, 0}, 0.05f);
  EXPECT_EQ(arrivals, 0);

  world.StepFrames(61);
  ExpectNear(ghost().Position(), {4, 1, 0});
  EXPECT_EQ(arrivals, 1);
  // Runs on past the arrival to show that the callback does not fire a second time.
  world.StepFrames(30);
  EXPECT_EQ(arrivals, 1);
}

TEST_F(GhostMovement, NewFlightStartsWhereTheOldOneLeftOffAtTheSameSpeed) {
  int firstArrivals = 0;
  int secondArrivals = 0;
  movement().Move({4, 1, 0}, [&] { ++firstArrivals; });
  world.StepFrames(60);
  const Vec3 midway = ghost().Position();
  const double flyTime = animator_->NormalizedTime();
  // Makes sure "Fly" is well under way; otherwise the smaller time expected after the second Move
  // would prove little.
  ASSERT_GT(flyTime, 0.5);

  movement().Move(midway + Vec3{0, 2, 0}, [&] { ++secondArrivals; });  // 2 units: 1 s
  EXPECT_EQ(PlayingState(), "Fly");
  EXPECT_LT(animator_->NormalizedTime(), flyTime);  // "Fly" played again from its start
  world.StepFrames(30);
  ExpectNear(ghost().Position(), midway + Vec3{0, 1, 0}, 0.05f);
  world.StepFrames(31);
  ExpectNear(ghost().Position(), midway + Vec3{0, 2, 0});
  EXPECT_EQ(secondArrivals, 1);

  // The first flight had about 1 s left when it was replaced. Waiting 2 s more would expose its
  // callback if it were still pending.
  world.StepFrames(120);
  EXPECT_EQ(firstArrivals, 0);
}

TEST_F(GhostMovement, FlightToWhereItIsArrivesAtTheNextTweenPass) {
  int arrivals = 0;
  // A flight of no length still does not call back from inside Move, so callers can finish their
  // own work before the arrival runs.
  movement().Move(ghost().Position(), [&] { ++arrivals; });
  EXPECT_EQ(arrivals, 0);
  world.StepFrame();
  EXPECT_EQ(arrivals, 1);
}

TEST_F(GhostMovement, AuthoredCurveShapesFlightsAndRotateTurns) {
  // Starts flat and ends steep: half the time covers a quarter of the way.
  engine::GameObject& eased = Build(
      Node("Eased Ghost", {0, 1, 0},
           {Component("Player.Movement", {{"_movementSpeed", 2}, {"_movementEase", {{0, 0, 0, 0}, {1, 1, 2, 2}}}})}));
  // This local hides the fixture's movement(), so the calls below reach the eased ghost and not
  // the one in the house.
  Player::Movement& movement = *eased.GetComponent<Player::Movement>();
  movement.Move({4, 1, 0});
  movement.Rotate({0, 90, 0}, 2);
  world.StepFrames(60);
  // The curve works out as t squared, and both motions last 2 s. At half time it gives 0.25, so
  // the flight has covered 0.25 * 4 = 1 unit and the turn 0.25 * 90 = 22.5 degrees.
  ExpectNear(eased.transform().Position(), {1, 1, 0}, 0.05f);
  EXPECT_NEAR(eased.transform().LocalEulerAngles().y, 22.5f, 1.0f);
}

TEST_F(GhostMovement, LookAtTurnsInItsOwnDurationToFaceThePoint) {
  int turned = 0;
  movement().LookAt({-3, 1, 0}, [&] { ++turned; });
  // The 0.5 s look-at duration is 30 frames, plus one to spare.
  world.StepFrames(31);
  EXPECT_EQ(turned, 1);
  ExpectNear(ghost().Forward(), {-1, 0, 0});
}

TEST_F(GhostMovement, LookAtItsOwnPositionKeepsItsOrientation) {
  // Turns the ghost away from its starting orientation first, so that a reset to the default would
  // be noticed. A point at its own position gives no direction to face.
  movement().Rotate({0, 90, 0}, 0);
  world.StepFrame();
  movement().LookAt(ghost().Position());
  world.StepFrames(31);
  ExpectNear(ghost().Forward(), {1, 0, 0});
}

TEST_F(GhostMovement, LookAtAndRotateReplaceEachOtherWithoutCallingBack) {
  int lookAtDone = 0;
  int rotateDone = 0;
  movement().LookAt({-3, 1, 0}, [&] { ++lookAtDone; });
  // Five frames leave the 30-frame turn unfinished when it is replaced. The 40 frames that follow
  // would be enough for either turn to end.
  world.StepFrames(5);
  movement().Rotate({0, 180, 0}, 0.5f, [&] { ++rotateDone; });
  world.StepFrames(40);
  EXPECT_EQ(lookAtDone, 0);
  EXPECT_EQ(rotateDone, 1);
  ExpectNear(ghost().Forward(), {0, 0, -1});

  movement().Rotate({0, 90, 0}, 0.5f, [&] { ++rotateDone; });
  world.StepFrames(5);
  movement().LookAt({0, 1, 5}, [&] { ++lookAtDone; });
  world.StepFrames(40);
  // Still 1 from the first half of the test: the second Rotate was replaced before it could
  // finish.
  EXPECT_EQ(rotateDone, 1);
  EXPECT_EQ(lookAtDone, 1);
  ExpectNear(ghost().Forward(), {0, 0, 1});
}

TEST_F(GhostMovement, FlightAndTurnRunTogether) {
  int arrived = 0;
  int turned = 0;
  movement().Move({1, 1, 0}, [&] { ++arrived; });
  movement().Rotate({0, 90, 0}, 0.25f, [&] { ++turned; });
  // The flight needs 0.5 s and the turn 0.25 s, so both are over by now. Had either cancelled the
  // other, one counter would still be 0.
  world.StepFrames(31);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(turned, 1);
}

TEST_F(GhostMovement, KillAllTweensLeavesTheGhostWhereItIsAndCallsNothingBack) {
  // Shared by the flight and the turn, so a late callback from either one shows up.
  int callbacks = 0;
  movement().Move({4, 1, 0}, [&] { ++callbacks; });
  movement().Rotate({0, 90, 0}, 2, [&] { ++callbacks; });
  world.StepFrames(30);
  movement().KillAllTweens();
  const Vec3 position = ghost().Position();
  const engine::Quat rotation = ghost().Rotation();
  // Both motions lasted 2 s and had 1.5 s left; 3 s is long enough for a surviving one to move the
  // ghost or call back.
  world.StepFrames(180);
  EXPECT_EQ(callbacks, 0);
  ExpectNear(ghost().Position(), position, 1e-6f);
  EXPECT_LT(engine::math::Angle(ghost().Rotation(), rotation), 1e-3f);

  movement().KillAllTweens();  // stopping stopped slots again is harmless
  // Movement must remain usable after being stopped. Flying to the current position arrives in a
  // single frame.
  movement().Move(position, [&] { ++callbacks; });
  world.StepFrame();
  EXPECT_EQ(callbacks, 1);
}

TEST_F(GhostMovement, WithoutASpeedItSaysSoAndFlightsArriveAtOnce) {
  // Has to exist before Build, because the complaint about the speed is logged while the ghost is
  // being built.
  engine::LogCapture capture;
  engine::GameObject& slow = Build(Node("Slow Ghost", {0, 1, 0}, {Component("Player.Movement")}));
  ASSERT_EQ(capture.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(capture.Texts(engine::LogLevel::Error)[0].find("_movementSpeed"), std::string::npos);

  int arrivals = 0;
  slow.GetComponent<Player::Movement>()->Move({3, 1, 0}, [&] { ++arrivals; });
  world.StepFrame();
  EXPECT_EQ(arrivals, 1);
  ExpectNear(slow.transform().Position(), {3, 1, 0});
}

// One question to IsAboveFloor: the ghost flies to ghostAt, asks with distance, and should get
// aboveFloor. The text in what labels a failure.
struct FloorCase {
  const char* what;
  Vec3 ghostAt;
  float distance;
  bool aboveFloor;
};

class GhostFloorTest : public GhostMovement, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(GhostFloorTest, AnswersWhetherTheNearestThingBelowIsAFloor) {
  const FloorCase& c = GetParam();
  // A room volume around everything and a doorway trigger (ignored by rays) above the floor at x = -3.
  Build(Node("Room", {0, 2, 0}, {Box({40, 4, 4}, true)}));
  Build(Node("Doorway", {-3, 0.5f, 0}, {Box({1, 1, 1}, true)}, {{"layer", "Ignore Raycast"}}));
  bool arrived = false;
  // The ghost flies there from (0, 1, 0) at 2 units per second, so the farthest case, x = 30,
  // takes 15 s of simulated time.
  movement().Move(c.ghostAt, [&] { arrived = true; });
  ASSERT_TRUE(world.StepUntil([&] { return arrived; }));
  EXPECT_EQ(movement().IsAboveFloor(c.distance), c.aboveFloor) << c.what;
}

// The floor's top is at y = 0, so a height of 1 is within 1.47 and a height of 1.5 is not. Over
// the table the gap is only 1.5 - 0.8 = 0.7, but the nearest thing is not tagged as a floor. The
// floor ends at x = 20, leaving nothing under x = 30.
INSTANTIATE_TEST_SUITE_P(Cases, GhostFloorTest,
                         ::testing::Values(FloorCase{"floor within reach", {0, 1, 0}, 1.47f, true},
                                           FloorCase{"resting on the floor", {0, 0, 0}, 0.5f, true},
                                           FloorCase{"floor farther than the distance", {0, 1.5f, 0}, 1.47f, false},
                                           FloorCase{"furniture above the floor", {5, 1.5f, 0}, 1.47f, false},
                                           FloorCase{"a trigger on Ignore Raycast between", {-3, 1.2f, 0}, 1.47f, true},
                                           FloorCase{"nothing below", {30, 1, 0}, 1.47f, false}));

}  // namespace
