/*
 * Sends vibration requests through the game's entry point and reads what the world's haptic device
 * recorded. Requests go to one handler object, which merges those of a frame into a single pulse;
 * it is created on demand, and only if the vibration setting lets the request through.
 */
#include <gtest/gtest.h>

#include "engine/testing/stepping_world.hpp"
#include "game/core/settings.hpp"
#include "game/publisher/haptics.hpp"

namespace {

using engine::HapticEffect;

class Haptics : public ::testing::Test {
 protected:
  const std::vector<engine::HapticPulse>& Played() { return world.HapticDevice().Played(); }
  engine::SteppingWorld world;
};

TEST_F(Haptics, RequestsOfOneFrameMergeIntoTheStrongest) {
  struct Case {
    std::vector<MyHapticTypes> requests;
    HapticEffect effect;
    int durationMs;
  };
  // The rows rank Failure above Selection and Selection above LightImpact. In the first row the
  // winner stands in the middle, so neither the first nor the last request wins by its place.
  const Case cases[] = {
      {{MyHapticTypes::LightImpact, MyHapticTypes::Failure, MyHapticTypes::Selection}, HapticEffect::Failure, 0},
      {{MyHapticTypes::Selection, MyHapticTypes::Selection}, HapticEffect::Vibration, 30},
      {{MyHapticTypes::LightImpact}, HapticEffect::LightImpact, 0},
      {{MyHapticTypes::Selection, MyHapticTypes::LightImpact}, HapticEffect::Vibration, 30},
  };
  for (const Case& c : cases) {
    // All rows share one world, so pulses of the row before would spoil the count of exactly one.
    world.HapticDevice().ClearRecord();
    for (MyHapticTypes type : c.requests) Brimlark::MyVibration::Haptic(type);
    world.StepFrame();
    world.StepFrame();
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].effect, c.effect);
    EXPECT_EQ(Played()[0].durationMs, c.durationMs);
  }
}

TEST_F(Haptics, NothingReachesTheHandlerWhileVibrationIsOff) {
  Settings::SetVibrationEnabled(false);
  Brimlark::MyVibration::Haptic(MyHapticTypes::Failure);
  world.StepFrame();
  EXPECT_TRUE(Played().empty());
  // The request is dropped before a handler is made for it, not just muted when it would play.
  EXPECT_EQ(world.FindObjectOfType<Brimlark::VibrationHandler>(), nullptr);
}

TEST_F(Haptics, HandlerIsCreatedOnceAndSurvivesSceneLoads) {
  world.Scenes().SetBuildList({{0, "Game", ""}});
  // The loader builds nothing, so a handler found after the load was carried over or newly made;
  // the address comparison tells these apart.
  world.Scenes().SetLoader([](engine::World&, const engine::SceneInfo&) { return true; });
  Brimlark::VibrationHandler& handler = Brimlark::VibrationHandler::Instance();
  EXPECT_EQ(handler.Name(), "[Vibration Handler]");
  world.Scenes().LoadScene(0);
  world.StepFrame();
  EXPECT_EQ(&Brimlark::VibrationHandler::Instance(), &handler);
  EXPECT_EQ(world.FindObjectsOfType<Brimlark::VibrationHandler>().size(), 1u);
}

}  // namespace
