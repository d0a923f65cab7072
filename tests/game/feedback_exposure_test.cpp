/*
 * Checks what light does to the ghost: whether it is warned first or dies at once, what colour its
 * sheet takes meanwhile, and which light is named as the cause. The fixture builds the shared
 * house, hangs a mesh renderer of a known colour on the ghost's model and counts the warnings. The
 * tests turn on a light or move the ghost into one, step the world and then read the ghost, the
 * flicker and the sheet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "engine/render/material.hpp"
#include "game/house/light.hpp"
#include "tests/game/feedback_test_house.hpp"

namespace feedback_test {
namespace {

using Player::Exposure;

constexpr engine::Color kSheet{0.9f, 0.9f, 1, 0.8f};

// The ghost drawn with a sheet of its own colour, and what the game heard of its exposure.
class ExposureFeedback : public FeedbackHouse {
 protected:
  // Hides the BuildHouse of the base class but has to run it first: ghost is null until the house
  // is built, and the sheet and the subscription both need the ghost.
  void BuildHouse(const Vec3& ghostAt) {
    FeedbackHouse::BuildHouse(ghostAt);
    sheet = &Object(*ghostObject, "Model").AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("Sheet");
    material->SetBaseColor(kSheet);
    sheet->SetSharedMaterial(material);
    ghost->ExposedInAir.Subscribe([this] { ++warnings; });
  }

  engine::Color SheetColor() { return sheet->SharedMaterial()->BaseColor(); }

  engine::MeshRenderer* sheet = nullptr;
  int warnings = 0;
};

// The ASSERT leaves just this helper when nothing caught the ghost, which keeps the empty optional
// from being read; the calling test goes on.
void ExpectCaughtBy(const Player::Controller& ghost, Exposure::Source source, const std::string& name) {
  ASSERT_TRUE(ghost.CaughtBy().has_value());
  EXPECT_EQ(ghost.CaughtBy()->source, source);
  EXPECT_EQ(ghost.CaughtBy()->name, name);
}

TEST_F(ExposureFeedback, AGhostCaughtInTheAirFlickersRedAtOnceUntilItComesDownAndDies) {
  BuildHouse({0, 2.5f, 0});
  // No frame is stepped before the next checks, so the warning must be raised inside this call,
  // while no cause of death is recorded yet.
  kitchen->TurnOnLight();
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(ghost->IsExposedInAir());
  EXPECT_FALSE(ghost->CaughtBy().has_value());

  world.StepFrame();
  EXPECT_TRUE(flicker->IsRed()) << "red from the first frame";
  std::set<bool> seen;
  for (int frame = 0; frame < 30; ++frame) {
    world.StepFrame();
    seen.insert(flicker->IsRed());
    // Green tells the two phases apart, 0.9 for the sheet's own colour and 0.15 for red, while
    // alpha must stay at 0.8 in both.
    EXPECT_EQ(SheetColor().g, flicker->IsRed() ? 0.15f : kSheet.g);
    EXPECT_EQ(SheetColor().a, kSheet.a) << "as see-through as ever";
  }
  EXPECT_EQ(seen, (std::set<bool>{false, true})) << "it flickers";

  ghost->OnExposedToLight(Exposure{Exposure::Source::Flashlight, "Grandpa"});  // a later light changes nothing
  EXPECT_EQ(warnings, 1);

  // Half a unit above the floor is within reach of it, which lets the delayed death happen.
  ghost->Move({0, 0.5f, 0});
  ASSERT_TRUE(world.StepUntil([&] { return ghost->GetState() == Player::State::Dead; }, 600));
  world.StepFrame();
  EXPECT_FALSE(ghost->IsExposedInAir());
  EXPECT_FALSE(flicker->IsRed());
  EXPECT_EQ(SheetColor(), kSheet) << "its own colour back";
  ExpectCaughtBy(*ghost, Exposure::Source::RoomLight, "Kitchen");  // the first wait to end kills
}

TEST_F(ExposureFeedback, AGhostCaughtWithinReachOfTheFloorDiesWithoutAWarning) {
  BuildHouse({0, 1, 0});
  kitchen->TurnOnLight();
  world.StepFrames(3);
  EXPECT_EQ(ghost->GetState(), Player::State::Dead);
  EXPECT_EQ(warnings, 0);
  EXPECT_FALSE(flicker->IsRed());
  EXPECT_EQ(SheetColor(), kSheet);
  ExpectCaughtBy(*ghost, Exposure::Source::RoomLight, "Kitchen");
}

// A light names what it is to the ghost: the flashlight of the person ("Enemy"-tagged) who carries it, or else the
// light of the room it stands in.
TEST_F(ExposureFeedback, ALightTellsWhoseFlashlightOrWhichRoomCaughtTheGhost) {
  BuildHouse({0, 1, 0});
  Json beam = Node("Beam", {0, 0, 0}, {Box({1, 2, 4}, true), Component("Common.CollisionEvents")},
                   {{"layer", "Ignore Raycast"}});
  Json torch = Node("Torch", {0, 1, 0}, {Component("Common.Light")}, {{"children", {beam}}});
  // The torch hangs two levels below the tagged object (Grandpa, Hand, Torch), so its light has to
  // look past its direct parent to find the person's name.
  engine::GameObject& grandpa =
      Build(Node("Grandpa", {-3, 0, 0}, Json::array(),
                 {{"tag", "Enemy"}, {"children", {Node("Hand", {0, 0, 0}, Json::array(), {{"children", {torch}}})}}}));
  // At x = 12 the lamp stands in the hall, which spans 5 to 15, and nobody carries it, so it must
  // name the room.
  engine::GameObject& lamp = Build(Node("Standing Lamp", {12, 0, 0}, {Component("Common.Light")}));
  world.StepFrame();

  const Exposure standing = lamp.GetComponent<Common::Light>()->AsExposure();
  EXPECT_EQ(standing.source, Exposure::Source::RoomLight);
  EXPECT_EQ(standing.name, "Hall");

  ghost->Move({-3, 1, 0});  // into the beam of Grandpa's flashlight
  ASSERT_TRUE(world.StepUntil([&] { return ghost->GetState() == Player::State::Dead; }, 600));
  ExpectCaughtBy(*ghost, Exposure::Source::Flashlight, "Grandpa");
  EXPECT_TRUE(grandpa.ActiveSelf());
}

}  // namespace
}  // namespace feedback_test
