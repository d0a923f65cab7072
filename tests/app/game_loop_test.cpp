// The whole loop of play from the boot scene, through the stepping world: a level loaded and shown, started with
// "tap to play", won through a win sample object or lost by the ghost's death, the victory or losing window, the
// continuation, the scene reload, and the next (or the same) level's game window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/ui/game_windows.hpp"

namespace {

using engine::HapticEffect;

// The first shipped level with two sample objects added beside the house, the catalogue made of it and the
// second shipped level, so that a test can win or lose at a tap.
class GameLoop : public ::testing::Test {
 protected:
  GameLoop() : world(Options()) {
    engine::Log::SetEcho(std::getenv("SPOOK_TEST_LOG") != nullptr);  // set it to see the game log
    EXPECT_EQ(InstallGame(world), "");
    auto first = world.Assets().ReadText("levels/level_1_parlour.json");
    EXPECT_TRUE(first) << first.Error().Text();
    nlohmann::json level = nlohmann::json::parse(*first);
    for (const char* name : {"Win Sample", "Lose Sample"}) {
      level["root"]["children"].push_back(
          {{"name", name},
           {"position", {std::string(name) == "Win Sample" ? -2.0 : 2.0, 7.5, -6}},
           {"components", {{{"type", "BoxCollider"}}, {{"type", "SampleLevelObject"}}}}});
    }
    for (auto& component : level["root"]["components"]) {
      if (component["type"] != "Level") continue;
      component["fields"]["winSampleObject"] = "Level/Win Sample";
      component["fields"]["loseSampleObject"] = "Level/Lose Sample";
    }
    world.Assets().AddFile("levels/loop_test.json", level.dump());
    auto catalogue = nlohmann::json::parse(*world.Assets().ReadText(kCatalogueAssetPath));
    world.Assets().AddFile(kCatalogueAssetPath,
                           nlohmann::json{{"levels", {"levels/loop_test.json", catalogue["levels"][1]}}}.dump());
    world.Scenes().LoadScene(0);
  }
  ~GameLoop() override { engine::Log::SetEcho(true); }

  static engine::WorldOptions Options() {
    engine::WorldOptions options;
    options.assetRoot = SPOOK_SOURCE_DIR "/assets";
    return options;
  }

  SceneUI& Windows() { return *world.FindObjectOfType<SceneUI>(); }
  // The text of the game window's or victory window's level label.
  std::string LevelText(const char* object) {
    for (engine::Text* text : world.FindObjectsOfType<engine::Text>())
      if (text->Name() == object) return text->GetText();
    return "";
  }
  void PressAt(engine::Vec2 pixel) {
    world.Pointer().SetPointer(true, pixel);
    world.StepFrame();
    world.Pointer().SetPointer(false, pixel);
    world.StepFrame();
  }
  void TapUi(const char* name) {
    for (const auto& object : world.Objects())
      if (object && object->ActiveInHierarchy() && object->Name() == name)
        if (auto* rect = object->GetComponent<engine::RectTransform>()) return PressAt(rect->ScreenRect().Center());
    ADD_FAILURE() << "no UI element " << name;
  }
  void TapObject(const char* name) {
    for (const auto& object : world.Objects())
      if (object && object->ActiveInHierarchy() && object->Name() == name) {
        const engine::Vec3 screen = engine::Camera::Main(world)->WorldToScreenPoint(
            object->GetComponent<engine::Collider>()->WorldBounds().Center());
        return PressAt({screen.x, screen.y});
      }
    ADD_FAILURE() << "no object " << name;
  }
  // Waits until the game window shows and takes input (its fade-in done), then starts the level.
  void StartLevel() {
    ASSERT_TRUE(world.StepUntil([&] { return LevelText("Level Text").starts_with("LEVEL"); }, 600));
    world.StepSeconds(1.5);
    TapUi("Tap To Play Button");
  }
  std::vector<engine::HapticPulse> PulsesFrom(size_t start) {
    const auto& played = world.HapticDevice().Played();
    return {played.begin() + static_cast<std::ptrdiff_t>(std::min(start, played.size())), played.end()};
  }

  engine::SteppingWorld world;
};

TEST_F(GameLoop, WinShowsTheVictoryWindowContinuesAndReloadsIntoTheNextLevel) {
  StartLevel();
  EXPECT_EQ(LevelText("Level Text"), "LEVEL 1");
  const size_t before = world.HapticDevice().Played().size();
  TapObject("Win Sample");
  world.StepFrame();
  // The level's Selection and the controller's Selection merge into one pulse (the tap's light tick came earlier).
  const auto pulses = PulsesFrom(before);
  ASSERT_FALSE(pulses.empty());
  EXPECT_EQ(pulses.back().effect, HapticEffect::Vibration);
  EXPECT_EQ(std::count_if(pulses.begin(), pulses.end(),
                          [](const engine::HapticPulse& p) { return p.effect == HapticEffect::Vibration; }),
            1);
  EXPECT_EQ(Statistics::PlayerLevel(), 2);
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 1);

  ASSERT_TRUE(world.StepUntil([&] { return LevelText("Victory Title") == "LEVEL 1 COMPLETED"; }, 600));
  world.StepSeconds(2);  // the window's show delay and fade-in
  TapUi("Continue Button");
  ASSERT_TRUE(world.StepUntil([&] { return LevelText("Level Text") == "LEVEL 2"; }, 600));
  EXPECT_EQ(world.Scenes().ActiveScene()->name, "Game");
}

TEST_F(GameLoop, DeathLosesWithOneFailurePulseAndRestartKeepsTheCataloguePosition) {
  StartLevel();
  world.FindObjectOfType<Player::Controller>()->OnExposedToLight();
  ASSERT_TRUE(world.StepUntil([&] { return Windows().LosingWindow()->IsShown(); }, 600));
  // The level's Failure outranks the controller's Selection in the frame of the loss.
  const auto& played = world.HapticDevice().Played();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().effect, HapticEffect::Failure);
  const uint64_t lossFrame = played.back().frame;
  EXPECT_EQ(std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.frame == lossFrame; }), 1);

  world.StepSeconds(2);
  TapUi("Losing Restart Button");
  ASSERT_TRUE(world.StepUntil([&] { return LevelText("Level Text") == "LEVEL 1"; }, 600));
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
  EXPECT_EQ(Statistics::PlayerLevel(), 1);
}

}  // namespace
