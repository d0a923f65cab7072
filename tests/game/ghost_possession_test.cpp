/*
 * Drives the ghost through whole possessions in a stepped world: fly to the object's entry point,
 * turn to face it, play the possession animation, vanish, and later come out again. The fixture
 * builds the ghost and two possessable objects; each test calls the controller, steps time and
 * reads the state, effects, animation, log lines and the objects' call counters. What happens
 * after vanishing depends on the object, so tests play its part by calling OnHidden or OnSpoiling,
 * which makes a following Unpossess count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/math/math.hpp"
#include "game/core/collision_events.hpp"
#include "game/ghost/player_controller.hpp"
#include "tests/game/ghost_test_level.hpp"

namespace {

using engine::Vec3;
using ghost_test::Component;
using ghost_test::ExpectNear;
using ghost_test::Json;
using ghost_test::Node;
using ghost_test::TestPossessable;
using Player::State;

// The ghost floats at (0, 1, 0). A wardrobe stands at (5, 1, 1) and is entered from (4, 1, 0), so the ghost turns
// 45 degrees to face it; a chest stands further along. A floor and a camera allow taps.
class GhostPossession : public ghost_test::LevelTest {
 protected:
  GhostPossession() {
    ghost = &SpawnGhost({0, 1, 0});
    // Front sits at (-1, 0, -1) from the wardrobe, so the entry point is (5 - 1, 1, 1 - 1) = (4,
    // 1, 0). The chest names no destination, and its Destination() falls back to its own
    // transform.
    engine::GameObject& house = Build(
        Node("House", {0, 0, 0}, Json::array(),
             {{"children",
               {ghost_test::CameraNode(), ghost_test::TappableFloorNode(),
                Node("Wardrobe", {5, 1, 1}, {Component("Test.Possessable", {{"_destination", "House/Wardrobe/Front"}})},
                     {{"children", {Node("Front", {-1, 0, -1})}}}),
                Node("Chest", {-6, 1, 1}, {Component("Test.Possessable")})}}}));
    wardrobe = Object(house, "Wardrobe").GetComponent<TestPossessable>();
    chest = Object(house, "Chest").GetComponent<TestPossessable>();
  }

  // Possesses the wardrobe and waits until the ghost has vanished into it.
  void EnterWardrobe() {
    // When a possession is already under way this call is ignored, so tests also use the helper
    // just to wait for the running one to finish.
    ghost->Possess(*wardrobe);
    ASSERT_TRUE(world.StepUntil([&] { return wardrobe->possessed == 1; }, 600));
  }

  Player::Controller* ghost = nullptr;
  TestPossessable* wardrobe = nullptr;
  TestPossessable* chest = nullptr;
};

TEST_F(GhostPossession, FliesInTurnsToTheObjectPlaysPossessionAndVanishesIntoIt) {
  // Starts as true so that the check below also fails if the callback never runs.
  bool visibleWhenPossessed = true;
  wardrobe->onPossessed = [&] { visibleWhenPossessed = ghostObject->ActiveSelf(); };

  ghost->Possess(*wardrobe);
  EXPECT_EQ(ghost->GetState(), State::Possessing);
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Idle"});  // the effects stay as they were
  EXPECT_EQ(AnimationState(), "Fly");

  world.StepSeconds(1.05);  // 4 units at 4 units per second
  ExpectNear(ghost->Position(), {4, 1, 0});
  EXPECT_NE(AnimationState(), "Possession");  // still turning

  // Long enough to finish the turn, yet the animation must still be playing, which is why the
  // wardrobe has not been told anything.
  world.StepSeconds(1.0);
  ExpectNear(ghost->transform().Forward(), glm::normalize(Vec3{1, 0, 1}), 0.01f);
  EXPECT_EQ(AnimationState(), "Possession");
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Possession"});
  EXPECT_EQ(wardrobe->possessed, 0);

  // Stepping stops as soon as the counter leaves zero; the exact check after it then catches a
  // double call within that step.
  ASSERT_TRUE(world.StepUntil([&] { return wardrobe->possessed > 0; }));
  EXPECT_EQ(wardrobe->possessed, 1);
  EXPECT_FALSE(visibleWhenPossessed);
  EXPECT_FALSE(ghostObject->ActiveSelf());
  EXPECT_EQ(log.Count("Possessed Wardrobe"), 1u);
  EXPECT_EQ(ghost->GetState(), State::Possessing);  // until the object says what it does with the ghost
}

TEST_F(GhostPossession, PossessDuringATapFlightTakesOverAndTheFlightNeverGoesIdle) {
  // The floor point lies about 8 units away on the side opposite the wardrobe. Left running, this
  // flight would end some 2 seconds after the tap, while the possession is still going on.
  Tap({-8, -0.05f, -2});
  world.StepSeconds(0.25);
  ghost->Possess(*wardrobe);
  bool wentIdle = false;
  ASSERT_TRUE(world.StepUntil([&] {
    // Latched at every step, because a brief Idle from the replaced flight would not show in the
    // final state.
    wentIdle = wentIdle || ghost->GetState() == State::Idle;
    return wardrobe->possessed > 0;
  }));
  EXPECT_FALSE(wentIdle);
  EXPECT_EQ(ghost->GetState(), State::Possessing);
  ExpectNear(ghost->Position(), {4, 1, 0});
}

TEST_F(GhostPossession, SecondPossessAndTapsWhilePossessingAreIgnored) {
  ghost->Possess(*wardrobe);
  world.StepSeconds(0.5);
  ghost->Possess(*chest);
  Tap({-8, -0.05f, -2});
  EnterWardrobe();
  // Extra time for a possession or tap that was queued instead of dropped to show itself.
  world.StepSeconds(2);
  EXPECT_EQ(chest->possessed, 0);
  ExpectNear(ghost->Position(), {4, 1, 0});
}

TEST_F(GhostPossession, HidingAndComingOutTurnsAroundAndGoesIdleWhenUnpossessionEnds) {
  // The counter goes up before this reaction runs, both inside OnPossessed, so the ghost is
  // already hidden when EnterWardrobe returns.
  wardrobe->onPossessed = [&] { ghost->OnHidden(); };
  EnterWardrobe();
  EXPECT_EQ(ghost->GetState(), State::Hidden);
  EXPECT_TRUE(ghost->Hidden());
  const Vec3 facing = ghost->transform().Forward();

  // Unpossess is accepted from Hidden. The checks follow both calls with no time stepped, so the
  // about-face, the effects and the wardrobe's notice must all happen at once.
  ghost->Unpossess(*wardrobe);
  ghost->OnUnhidden();
  EXPECT_FALSE(ghost->Hidden());
  EXPECT_EQ(ghost->GetState(), State::Unpossesing);
  EXPECT_TRUE(ghostObject->ActiveSelf());
  ExpectNear(ghost->transform().Forward(), -facing, 1e-3f);
  EXPECT_EQ(AnimationState(), "Unpossession");
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Unpossession"});
  EXPECT_EQ(wardrobe->unpossessed, 1);
  EXPECT_EQ(log.Count("Unpossessed Wardrobe"), 1u);

  ghost->Unpossess(*wardrobe);  // already on the way out
  EXPECT_EQ(wardrobe->unpossessed, 1);

  ASSERT_TRUE(world.StepUntil([&] { return log.Contains("Unpossessd animation finished"); }));
  EXPECT_EQ(ghost->GetState(), State::Idle);
  EXPECT_EQ(PlayingEffects(), std::vector<std::string>{"Idle"});
  // Going idle starts one more turn, from facing away from the wardrobe to facing the viewer, and
  // this leaves it time to end.
  world.StepSeconds(1.1);
  ExpectNear(ghost->transform().Forward(), {0, 0, -1}, 0.01f);
}

TEST_F(GhostPossession, UnpossessWaitsUntilTheObjectIsBeingSpoiled) {
  ghost->Possess(*wardrobe);
  world.StepSeconds(0.5);
  // An early request is dropped, not remembered: the ghost still enters and the counter is still 0
  // afterwards.
  ghost->Unpossess(*wardrobe);  // on the way in
  EnterWardrobe();
  ghost->Unpossess(*wardrobe);  // inside, not yet spoiled
  EXPECT_EQ(wardrobe->unpossessed, 0);
  EXPECT_EQ(ghost->GetState(), State::Possessing);
  EXPECT_FALSE(ghostObject->ActiveSelf());

  ghost->OnSpoiling();
  EXPECT_EQ(ghost->GetState(), State::Spoiling);
  ghost->Unpossess(*wardrobe);
  EXPECT_EQ(wardrobe->unpossessed, 1);
  EXPECT_EQ(ghost->GetState(), State::Unpossesing);
}

TEST_F(GhostPossession, AnotherEndOfPossessionWithNoObjectOnlyHidesTheGhost) {
  EnterWardrobe();
  ghost->OnSpoiling();
  ghost->Unpossess(*wardrobe);
  ASSERT_TRUE(world.StepUntil([&] { return ghost->GetState() == State::Idle; }));

  // Calls the animation's end callback by hand after the ghost has left the wardrobe. It still
  // hides the ghost, but the counter and the log stay at the one real possession.
  Object(*ghostObject, "Model").GetComponent<Player::AnimationCallbacks>()->OnPossessionAnimationFinished();
  EXPECT_FALSE(ghostObject->ActiveSelf());
  EXPECT_EQ(wardrobe->possessed, 1);
  EXPECT_EQ(log.Count("Possessed Wardrobe"), 1u);
}

}  // namespace
