/*
 * Plays a small level with taps and simulated time to check how a wardrobe hides the ghost,
 * shields it from light and lets it out again. The usual order is Build, HideInWardrobe, a short
 * wait while the camera settles on the Bedroom, then a tap whose effect is read from the ghost's
 * state, the scene objects and the log. Log counts are compared exactly because a state alone
 * would not show a step that ran twice. The exit test is parameterized and runs once per tapped
 * target.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/math/math.hpp"
#include "engine/render/particle_effect.hpp"
#include "game/interactables/hiding_place.hpp"
#include "tests/game/interactables_test_level.hpp"

namespace {

using interactables_test::FloorAt;
using interactables_test::kVase;
using interactables_test::kWardrobe;
using interactables_test::Vec3;
using Player::State;

// The tags and the spaces inside them belong to the logged text, so tidying these strings would
// make the counts miss.
constexpr const char* kHiding = "Player <color=green> is hiding</color> in Wardrobe.";
constexpr const char* kLeft = "Player <color=red> left</color> hiding place.";
constexpr const char* kDead = "<color=red>Exposed to light. Dead</color>";

class HidingPlace : public interactables_test::LevelTest {
 protected:
  engine::GameObject& Eyes() { return Object("Furniture/Wardrobe/Eyes"); }
  engine::ParticleEffect& Sparkles() { return Get<engine::ParticleEffect>("Furniture/Wardrobe/Sparkles"); }
  engine::GameObject& GhostObject() { return Object("Ghost"); }
};

TEST_F(HidingPlace, ATapOnItHidesTheGhostInsideWithItsEyesAndEffectAndAShake) {
  Build();
  EXPECT_FALSE(Eyes().ActiveSelf());  // hidden before the first frame
  EXPECT_FALSE(Sparkles().IsPlaying());
  engine::Transform& wardrobe = Object("Furniture/Wardrobe").transform();
  // The shake is judged by the angle to this resting rotation: above 0.5 after 0.3 seconds, and
  // under 0.001 one second later, so the wardrobe must return to where it stood.
  const engine::Quat upright = wardrobe.Rotation();

  HideInWardrobe();
  EXPECT_TRUE(Ghost().Hidden());
  EXPECT_FALSE(GhostObject().ActiveSelf());
  interactables_test::ExpectNear(Ghost().Position(), {6, 0, 0}, 1e-3f);  // entered from its destination
  EXPECT_EQ(log.Count(kHiding), 1u);
  EXPECT_TRUE(Eyes().ActiveSelf());
  EXPECT_TRUE(Sparkles().IsPlaying());

  world.StepSeconds(0.3);
  EXPECT_GT(engine::math::Angle(upright, wardrobe.Rotation()), 0.5f);
  world.StepSeconds(1.0);
  EXPECT_LT(engine::math::Angle(upright, wardrobe.Rotation()), 1e-3f);
  EXPECT_EQ(Ghost().GetState(), State::Hidden);
}

TEST_F(HidingPlace, TappingItAgainWhileInsideChangesNothing) {
  Build();
  HideInWardrobe();
  Tap(kWardrobe);
  // Three seconds give a wrongly started exit time to show in the state and the log.
  world.StepSeconds(3);
  EXPECT_EQ(Ghost().GetState(), State::Hidden);
  EXPECT_EQ(log.Count(kHiding), 1u);
  EXPECT_EQ(log.Count(kLeft), 0u);
  EXPECT_EQ(log.Count("Possessed Wardrobe"), 1u);
}

// Any other tappable object lets the ghost out, an interactable as well as the floor; the tapped interactable is not
// possessed, and the floor tap does not fly the ghost anywhere.
struct ExitTap {
  // Also ends the generated test name, so it must be unique among the targets and made of
  // characters GoogleTest allows there, such as letters and digits.
  const char* what;
  Vec3 point;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the target's name in
// place of the struct's raw bytes.
void PrintTo(const ExitTap& tap, std::ostream* os) {
  *os << tap.what;
}

// WithParamInterface adds the parameter to the existing fixture, so the accessors above stay
// usable in TEST_P.
class HidingPlaceExit : public HidingPlace, public ::testing::WithParamInterface<ExitTap> {};

TEST_P(HidingPlaceExit, ATapOnAnotherTappableObjectLetsTheGhostOutOfADarkRoomAlive) {
  Build();
  HideInWardrobe();
  // The camera follows the ghost into the Bedroom; taps aim where it looks now.
  world.StepSeconds(0.5);
  Tap(GetParam().point);
  EXPECT_EQ(Ghost().GetState(), State::Unpossesing);
  EXPECT_FALSE(Ghost().Hidden());
  EXPECT_TRUE(GhostObject().ActiveSelf());
  EXPECT_EQ(log.Count(kLeft), 1u);
  EXPECT_EQ(log.Count("Unpossessed Wardrobe"), 1u);
  EXPECT_FALSE(Eyes().ActiveSelf());
  EXPECT_FALSE(Sparkles().IsPlaying());

  world.StepSeconds(3);
  EXPECT_EQ(Ghost().GetState(), State::Idle);
  interactables_test::ExpectNear(Ghost().Position(), {6, 0, 0}, 1e-3f);
  EXPECT_EQ(log.Count("Possessed Vase"), 0u);
  EXPECT_EQ(log.Count(kDead), 0u);
}

INSTANTIATE_TEST_SUITE_P(ExitTaps, HidingPlaceExit,
                         ::testing::Values(ExitTap{"Floor", interactables_test::FloorAt(7)},
                                           ExitTap{"Vase", interactables_test::kVase}),
                         [](const auto& instance) { return std::string(instance.param.what); });

TEST_F(HidingPlace, HiddenTheGhostSurvivesTheLightButLeavingTheLitRoomKillsIt) {
  Build();
  int died = 0;
  Ghost().Died.Subscribe([&] { ++died; });
  HideInWardrobe();

  Room("Bedroom").TurnOnLight();
  EXPECT_EQ(log.Count("<color=green>Exposed to light, but hidden</color>"), 1u);
  world.StepSeconds(1);
  EXPECT_EQ(Ghost().GetState(), State::Hidden);

  // The lit room has not changed since the ghost survived in it; only leaving the wardrobe ends
  // the protection, and death must be reported once.
  Tap(FloorAt(7));
  EXPECT_EQ(log.Count(kLeft), 1u);
  EXPECT_EQ(Ghost().GetState(), State::Dead);
  EXPECT_EQ(log.Count(kDead), 1u);
  EXPECT_EQ(died, 1);
}

TEST_F(HidingPlace, TapsDuringTheLevelPauseNeitherHideNorReleaseTheGhost) {
  Build();
  Rules().Pause();
  Tap(kWardrobe);
  world.StepSeconds(4);
  EXPECT_EQ(Ghost().GetState(), State::Idle);
  EXPECT_EQ(log.Count(kHiding), 0u);

  Rules().Resume();
  HideInWardrobe();
  Rules().Pause();
  world.StepSeconds(0.5);
  Tap(FloorAt(7));
  world.StepSeconds(1);
  EXPECT_EQ(Ghost().GetState(), State::Hidden);
  EXPECT_EQ(log.Count(kLeft), 0u);

  Rules().Resume();
  // A count of exactly one after this tap also shows that the tap made during the pause was
  // dropped, not kept for later.
  Tap(FloorAt(7));
  EXPECT_EQ(log.Count(kLeft), 1u);
}

TEST_F(HidingPlace, WithoutEyesItHidesAndReleasesTheGhostAllTheSame) {
  // Must precede Build, so that the wardrobe is created without its eyes.
  RemoveObject("Furniture/Wardrobe/Eyes");
  Build();
  HideInWardrobe();
  EXPECT_EQ(log.Count(kHiding), 1u);
  world.StepSeconds(0.5);
  Tap(FloorAt(7));
  EXPECT_EQ(log.Count(kLeft), 1u);
  EXPECT_TRUE(world.StepUntil([&] { return Ghost().GetState() == State::Idle; }, 120));
}

TEST_F(HidingPlace, TheGhostEnteringItsRoomHighlightsItForGood) {
  Build();
  EXPECT_EQ(MaterialOf("Furniture/Wardrobe"), "wood");  // the ghost starts in the other room

  HideInWardrobe();  // the flight in enters the Bedroom
  EXPECT_EQ(MaterialOf("Furniture/Wardrobe"), "glow");
  world.StepSeconds(0.5);
  Tap(FloorAt(7));
  ASSERT_TRUE(world.StepUntil([&] { return Ghost().GetState() == State::Idle; }, 120));
  Tap(FloorAt(2.5f));  // back to the Parlour
  // The second entry is the return; the first was logged when the ghost started in the Parlour.
  ASSERT_TRUE(world.StepUntil([&] { return log.Count("<b>Parlour</b>: Player entered") == 2; }, 300));
  EXPECT_EQ(MaterialOf("Furniture/Wardrobe"), "glow");
}

}  // namespace
