#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/room.hpp"
#include "tests/game/ghost_test_level.hpp"

namespace {

using engine::Vec3;
using ghost_test::Box;
using ghost_test::Component;
using ghost_test::Json;
using ghost_test::Node;
using ghost_test::TestPossessable;
using Player::State;

constexpr const char* kHiddenText = "<color=green>Exposed to light, but hidden</color>";
constexpr const char* kDeadText = "<color=red>Exposed to light. Dead</color>";

// Two rooms side by side on one floor (top at y = 0): the kitchen from x = -5 to 5, the hall from 5 to 15. The
// ghost is spawned in the kitchen, 1 unit above the floor unless a test says otherwise. The level's rules (without an
// enemy) pause and resume the level.
class GhostLight : public ghost_test::LevelTest {
 protected:
  void BuildHouse(const Vec3& ghostAt = {0, 1, 0}) {
    ghost = &SpawnGhost(ghostAt);
    ghost->Died.Subscribe([this] { ++deaths; });
    engine::GameObject& house =
        Build(Node("House", {0, 0, 0}, Json::array(),
                   {{"children",
                     {ghost_test::CameraNode(), ghost_test::TappableFloorNode(), ghost_test::RoomNode("Kitchen", 0),
                      ghost_test::RoomNode("Hall", 10), Node("Wardrobe", {-3, 1, 1}, {Component("Test.Possessable")}),
                      Node("Rules", {0, 0, 0}, {Component("Managers.LevelManager")})}}}));
    kitchen = Object(house, "Kitchen").GetComponent<Common::Room>();
    hall = Object(house, "Hall").GetComponent<Common::Room>();
    wardrobe = Object(house, "Wardrobe").GetComponent<TestPossessable>();
  }

  void ExpectDead() {
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(ghost->GetState(), State::Dead);
    EXPECT_EQ(log.Count(kDeadText), 1u);
  }

  Player::Controller* ghost = nullptr;
  Common::Room* kitchen = nullptr;
  Common::Room* hall = nullptr;
  TestPossessable* wardrobe = nullptr;
  int deaths = 0;
};

TEST_F(GhostLight, LampGoingOnOverTheGhostKillsIt) {
  BuildHouse();
  hall->TurnOnLight();  // another room's lamp
  EXPECT_EQ(deaths, 0);

  kitchen->TurnOnLight();
  ExpectDead();
  EXPECT_EQ(AnimationState(), "Death");
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Death"});

  ASSERT_TRUE(world.StepUntil([&] { return !ghostObject->ActiveSelf(); }, 600));  // at the end of "Death"
  EXPECT_EQ(deaths, 1);
}

TEST_F(GhostLight, HiddenGhostLivesUnderTheLampAndDiesLeavingItsHidingPlace) {
  BuildHouse();
  ghost->OnHidden();
  kitchen->TurnOnLight();
  EXPECT_EQ(log.Count(kHiddenText), 1u);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(ghost->GetState(), State::Hidden);

  world.StepSeconds(1);
  EXPECT_EQ(deaths, 0);

  ghost->OnUnhidden();
  ExpectDead();
}

TEST_F(GhostLight, LeavingAHidingPlaceInADarkRoomIsSafe) {
  BuildHouse();
  ghost->OnHidden();
  hall->TurnOnLight();
  ghost->OnUnhidden();
  world.StepSeconds(0.5);
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(ghost->Hidden());
}

TEST_F(GhostLight, FlyingIntoALitRoomKillsTheGhostWhereItEnters) {
  BuildHouse();
  hall->TurnOnLight();
  ghost->Move({12, 1, 0});
  ASSERT_TRUE(world.StepUntil([&] { return deaths > 0; }, 600));
  ExpectDead();
  const Vec3 diedAt = ghost->Position();
  EXPECT_NEAR(diedAt.x, 5, 0.5f);  // at the hall's edge, less the ghost's radius and a frame's flight
  world.StepSeconds(2);
  EXPECT_EQ(ghost->Position(), diedAt);  // the flight was stopped, its Idle never ran
  EXPECT_EQ(ghost->GetState(), State::Dead);
}

TEST_F(GhostLight, GhostExposedInMidAirDiesOnlyOnceWithinReachOfTheFloor) {
  BuildHouse({0, 2, 0});
  ghost->OnExposedToLight();
  ghost->OnExposedToLight();  // a second exposure in mid-air starts a second wait
  ghost->OnHidden();          // hiding after the exposure does not help
  world.StepSeconds(1);
  EXPECT_EQ(deaths, 0);

  ghost->Move({0, 0.5f, 0});  // down at 4 units per second
  // The wait asks once per frame, before the frame's flight step: the ghost dies, where it is, in the first frame
  // that begins within reach of the floor.
  std::vector<float> aliveAt;
  ASSERT_TRUE(world.StepUntil([&] {
    if (deaths == 0) aliveAt.push_back(ghost->Position().y);
    return deaths > 0;
  }));
  ASSERT_GE(aliveAt.size(), 2u);
  EXPECT_GT(aliveAt[aliveAt.size() - 2], 1.46f);
  EXPECT_LE(aliveAt.back(), 1.46f);
  EXPECT_EQ(ghost->Position().y, aliveAt.back());

  world.StepSeconds(1);
  ExpectDead();                                    // once, though two waits ended
  EXPECT_EQ(ghost->Position().y, aliveAt.back());  // the flight stopped where the ghost died
}

TEST_F(GhostLight, ExposureKillsWhileTheLevelIsPaused) {
  BuildHouse();
  world.FindObjectOfType<Managers::LevelManager>()->Pause();
  Tap({3, -0.05f, -2});
  EXPECT_EQ(ghost->GetState(), State::Idle);  // the pause reached the ghost: taps are ignored
  kitchen->TurnOnLight();
  ExpectDead();
}

TEST_F(GhostLight, DeadGhostIgnoresTapsPossessionAndFurtherLight) {
  BuildHouse();
  kitchen->TurnOnLight();
  ASSERT_EQ(deaths, 1);
  const Vec3 diedAt = ghost->Position();

  Tap({3, -0.05f, -2});
  ghost->Possess(*wardrobe);
  ghost->Unpossess(*wardrobe);
  ghost->Move({3, 1, 0});
  ghost->OnExposedToLight();
  kitchen->TurnOnLight();
  world.StepSeconds(2);

  EXPECT_EQ(ghost->Position(), diedAt);
  EXPECT_EQ(wardrobe->possessed, 0);
  EXPECT_EQ(wardrobe->unpossessed, 0);
  ExpectDead();
}

}  // namespace
