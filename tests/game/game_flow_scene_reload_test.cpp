// The game scene's level changes through the real flow (boot scene, game scene, reload): what the analytics and ads
// facades see across reloads, and what a stored position outside the catalogue turns into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"
#include "tests/game/publisher_test_support.hpp"
#include "tests/support/shipped_assets.hpp"

namespace {

// The shipped scenes over a catalogue of the first shipped level, with a win sample object beside its house, and
// the second shipped level; the facades start from a fresh application's state.
class GameSceneReload : public ::testing::Test {
 protected:
  GameSceneReload() : world(Options()) {
    PublisherTestAccess::ResetStatics();
    engine::Log::SetEcho(false);
    EXPECT_EQ(InstallGame(world), "");
    nlohmann::json level = nlohmann::json::parse(*world.Assets().ReadText("levels/level_1_parlour.json"));
    level["root"]["children"].push_back({{"name", "Win Sample"},
                                         {"position", {-2.0, 7.5, -6}},
                                         {"components", {{{"type", "BoxCollider"}}, {{"type", "SampleLevelObject"}}}}});
    for (auto& component : level["root"]["components"])
      if (component["type"] == "Level") component["fields"]["winSampleObject"] = "Level/Win Sample";
    world.Assets().AddFile("levels/reload_test.json", level.dump());
    const auto catalogue = nlohmann::json::parse(*world.Assets().ReadText(kCatalogueAssetPath));
    world.Assets().AddFile(kCatalogueAssetPath,
                           nlohmann::json{{"levels", {"levels/reload_test.json", catalogue["levels"][1]}}}.dump());
  }
  ~GameSceneReload() override {
    engine::Log::SetEcho(true);
    PublisherTestAccess::ResetStatics();
  }

  static engine::WorldOptions Options() {
    engine::WorldOptions options;
    options.assetRoot = testing_support::ShippedAssetRoot();
    return options;
  }

  void Boot() {
    world.Scenes().LoadScene(0);
    ASSERT_TRUE(world.StepUntil([&] { return LevelText().starts_with("LEVEL"); }, 600));
    world.StepSeconds(1.5);  // the game window's fade-in
  }
  std::string LevelText() {
    for (engine::Text* text : world.FindObjectsOfType<engine::Text>())
      if (text->Name() == "Level Text") return text->GetText();
    return "";
  }
  void PressAt(engine::Vec2 pixel) {
    world.Pointer().SetPointer(true, pixel);
    world.StepFrame();
    world.Pointer().SetPointer(false, pixel);
    world.StepFrame();
  }
  void TapUi(const std::string& name) {
    for (const auto& object : world.Objects())
      if (object && object->ActiveInHierarchy() && object->Name() == name)
        if (auto* rect = object->GetComponent<engine::RectTransform>()) return PressAt(rect->ScreenRect().Center());
    ADD_FAILURE() << "no UI element " << name;
  }
  void TapWinSample() {
    for (const auto& object : world.Objects())
      if (object && object->ActiveInHierarchy() && object->Name() == "Win Sample") {
        const engine::Vec3 screen = engine::Camera::Main(world)->WorldToScreenPoint(
            object->GetComponent<engine::Collider>()->WorldBounds().Center());
        return PressAt({screen.x, screen.y});
      }
    ADD_FAILURE() << "no win sample";
  }
  std::vector<std::string> LevelStarts() const {
    std::vector<std::string> starts;
    for (const std::string& text : log.Texts(engine::LogLevel::Info))
      if (text.starts_with("Analytics - LevelStart:")) starts.push_back(text);
    return starts;
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
};

// Continue and Restart create the next level before the reload asks for the scene again; that level departs with
// the old scene unstarted, so each level played reports exactly one start.
TEST_F(GameSceneReload, EachLevelPlayedReportsOneStart) {
  Boot();
  TapUi("Tap To Play Button");
  TapWinSample();
  world.StepSeconds(2.5);  // the victory window's delay and fade-in
  TapUi("Continue Button");
  ASSERT_TRUE(world.StepUntil([&] { return LevelText() == "LEVEL 2"; }, 600));
  world.StepSeconds(1.5);
  TapUi("Game Restart Button");
  world.StepSeconds(1);

  const std::vector<std::string> starts = LevelStarts();
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NE(starts[0].find("levelName: 0 totalLevelsPlayed: 1 "), std::string::npos) << starts[0];
  EXPECT_NE(starts[1].find("levelName: 1 totalLevelsPlayed: 2 "), std::string::npos) << starts[1];
  EXPECT_NE(starts[2].find("levelName: 1 totalLevelsPlayed: 3 "), std::string::npos) << starts[2];
  EXPECT_EQ(world.Prefs().GetInt("Analytics_TotalLevelStartCounter", 0), 3);
}

// The ads facade's first-interstitial timer lives on an object kept across loads: reloads do not end it.
TEST_F(GameSceneReload, InterstitialTimerOutlivesReloads) {
  Boot();
  TapUi("Game Restart Button");
  EXPECT_TRUE(log.Contains("[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False"));
  world.StepSeconds(70);
  log.Clear();
  TapUi("Game Restart Button");
  EXPECT_TRUE(log.Contains("[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - True"));
}

// A position stored for a longer catalogue plays position 0; the start reports it, and the store keeps it.
TEST_F(GameSceneReload, StoredPositionOutsideTheCatalogueIsCorrectedEverywhere) {
  Statistics::SetCurrentLevelNumber(99);
  Boot();
  EXPECT_TRUE(log.Contains(
      "LevelManager: the stored level position 99 is not in the catalogue of 2 levels; playing position 0"));
  const std::vector<std::string> starts = LevelStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NE(starts[0].find("levelName: 0 "), std::string::npos) << starts[0];
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
  EXPECT_EQ(LevelText(), "LEVEL 1");
}

}  // namespace
