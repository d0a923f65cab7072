#include <gtest/gtest.h>

#include <string>

#include "engine/render/audio_source.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/light.hpp"
#include "tests/game/house_test_level.hpp"

namespace {

using Common::Light;
using house_test::Box;
using house_test::Component;
using house_test::Json;
using house_test::Node;
using house_test::Volume;

constexpr const char* kHiddenText = "<color=green>Exposed to light, but hidden</color>";
constexpr const char* kDeadText = "<color=red>Exposed to light. Dead</color>";

// A lamp hanging at (0, 3) above the floor; its lit area is a box from the lamp down to the floor, x -1 … 1.
class HouseLight : public house_test::LevelTest {
 protected:
  void BuildHouse() {
    house = &Build(Node(
        "House", {0, 0, 0}, Json::array(),
        {{"children",
          {Node("Floor", {0, -0.05f, 0}, {Box({40, 0.1f, 4})}, {{"tag", "Floor"}}),
           Node("Lamp", {0, 3, 0},
                {Component("AudioSource"), Component("Common.Light", {{"_switchOnAudclip", "house/switch_on.wav"}})},
                {{"children", {Volume("Beam", {0, -1.5f, 0}, {2, 3, 2})}}})}}}));
    light = &Get<Light>(*house, "Lamp");
    audio = &Get<engine::AudioSource>(*house, "Lamp");
  }

  // The ghost at (-5, 1), outside the lit area, and then the house, so that the light finds the ghost at its creation;
  // the ghost's deaths are counted from here on. Lets a frame pass.
  Player::Controller& BuildHouseAroundGhost() {
    Player::Controller& ghost = SpawnGhost({-5, 1, 0});
    BuildHouse();
    ghost.Died.Subscribe([this] { ++deaths; });
    world.StepFrame();
    return ghost;
  }

  engine::GameObject* house = nullptr;
  Light* light = nullptr;
  engine::AudioSource* audio = nullptr;
  int deaths = 0;
};

TEST_F(HouseLight, SwitchesItselfOnAtCreationWithOneClick) {
  BuildHouse();
  EXPECT_TRUE(light->IsOn());
  EXPECT_TRUE(light->gameObject().ActiveSelf());
  ASSERT_NE(audio->Clip(), nullptr);
  EXPECT_EQ(audio->Clip()->path, "house/switch_on.wav");
  EXPECT_EQ(audio->PlayCount(), 1u);
  EXPECT_TRUE(audio->IsPlaying());
}

TEST_F(HouseLight, OnlyASwitchFromOffToOnClicks) {
  BuildHouse();
  light->TurnOn();
  EXPECT_EQ(audio->PlayCount(), 1u);

  light->TurnOff();
  EXPECT_FALSE(light->IsOn());
  EXPECT_FALSE(light->gameObject().ActiveSelf());
  light->TurnOff();
  EXPECT_FALSE(light->IsOn());

  light->Toggle();
  EXPECT_TRUE(light->IsOn());
  EXPECT_TRUE(light->gameObject().ActiveSelf());
  EXPECT_EQ(audio->PlayCount(), 2u);
  light->Toggle();
  EXPECT_FALSE(light->IsOn());
  EXPECT_EQ(audio->PlayCount(), 2u);
}

TEST_F(HouseLight, TurningOffALightThatIsOffLeavesItsObjectAlone) {
  BuildHouse();
  light->TurnOff();
  light->gameObject().SetActive(true);  // someone else shows the object again
  light->TurnOff();
  EXPECT_TRUE(light->gameObject().ActiveSelf());
  EXPECT_FALSE(light->IsOn());
}

TEST_F(HouseLight, GhostWalkingIntoTheLitAreaIsExposed) {
  Player::Controller& ghost = BuildHouseAroundGhost();

  ghost.SetHidden(true);
  MoveTo(ghost.gameObject(), {0, 1, 0});
  EXPECT_EQ(log.Count(kHiddenText), 1u);
  EXPECT_EQ(deaths, 0);

  MoveTo(ghost.gameObject(), {-5, 1, 0});
  ghost.SetHidden(false);
  MoveTo(ghost.gameObject(), {0, 1, 0});
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(log.Count(kDeadText), 1u);
}

TEST_F(HouseLight, ASwitchedOffLightExposesNobody) {
  Player::Controller& ghost = BuildHouseAroundGhost();

  light->TurnOff();
  MoveTo(ghost.gameObject(), {0, 1, 0});
  world.StepFrames(5);
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(log.Contains(kDeadText));

  // Switched on over the ghost, the area reports it on the next physics pass.
  light->TurnOn();
  world.StepFrame();
  EXPECT_EQ(deaths, 1);
}

TEST_F(HouseLight, SomethingElseInTheLitAreaIsNotExposed) {
  Player::Controller& ghost = SpawnGhost({-5, 1, 0});  // the light finds the ghost at its creation
  BuildHouse();
  engine::GameObject& cat = Build(house_test::Body("Cat", "Untagged", {-5, 1, 0}));
  world.StepFrame();
  MoveTo(cat, {0, 1, 0});
  EXPECT_EQ(ghost.GetState(), Player::State::Idle);
  EXPECT_FALSE(log.Contains(kDeadText));
  EXPECT_FALSE(log.Contains(kHiddenText));
}

}  // namespace
