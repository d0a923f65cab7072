// Plays every shipped level from the game scene with the solution script shipped beside it, through the game's own
// script player, and checks that the level is won without the ghost ever dying: the same boot, scenes, catalogue and
// pointer input a player gets, nothing set up by hand but the catalogue position.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script/script.hpp"
#include "app/script/script_player.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/ui/game_windows.hpp"
#include "tests/app/support/play_script.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/shipped_assets.hpp"

namespace {

using testing_support::PlayScript;
using testing_support::ReadBytes;
using testing_support::ShippedAssetRoot;

// With SPOOK_LEVEL_TRACE set, prints what a level designer tunes a script by: where the ghost and the person are
// and in which state, four times a second; what each tap's ray meets first; and every log line as it comes.
class Timeline {
 public:
  explicit Timeline(const engine::LogCapture& log) : log_(log), on_(std::getenv("SPOOK_LEVEL_TRACE") != nullptr) {}

  void AfterFrame(engine::SteppingWorld& world, int frame) {
    if (!on_) return;
    const double t = frame * static_cast<double>(engine::SteppingWorld::kFrameTime);
    const auto* ghost = world.FindObjectOfType<Player::Controller>(true);
    const auto* enemy = world.FindObjectOfType<Enemy::Controller>(true);
    if (frame % 15 == 0 && ghost && enemy) {
      const engine::Vec3 g = ghost->Position(), e = enemy->Position();
      std::printf("t=%6.2f ghost %d (%5.2f %5.2f %5.2f)  person %d (%5.2f %5.2f %5.2f)  fear %d\n", t,
                  static_cast<int>(ghost->GetState()), g.x, g.y, g.z, static_cast<int>(enemy->GetState()), e.x, e.y,
                  e.z, enemy->CurrentFearAmount());
    }
    const engine::Camera* camera = engine::Camera::Main(world);
    if (world.Pointer().PointerDown() && camera) {
      const engine::LayerMask taps = engine::kAllLayers & ~world.Layers().GetMask({"Ghost Obstacle", "Ignore Raycast"});
      const auto hit = world.Physics().Raycast(camera->ScreenPointToRay(world.Pointer().PointerPosition()), 1000, taps);
      std::printf("t=%6.2f tap at (%.0f, %.0f) meets %s\n", t, world.Pointer().PointerPosition().x,
                  world.Pointer().PointerPosition().y,
                  hit && hit->gameObject() ? hit->gameObject()->Name().c_str() : "nothing");
    }
    for (; printed_ < log_.Entries().size(); ++printed_)
      std::printf("        %s\n", log_.Entries()[printed_].text.c_str());
  }

 private:
  const engine::LogCapture& log_;
  bool on_;
  size_t printed_ = 0;
};

// The catalogue's levels, in play order: the catalogue position a player reaches each one at.
struct ShippedLevel {
  int position;
  std::string path;  // "levels/<name>.json"; its solution is "levels/<name>.solution.txt"
};

std::vector<ShippedLevel> CatalogueLevels() {
  const auto catalogue = nlohmann::json::parse(ReadBytes(ShippedAssetRoot() / "levels/catalogue.json"), nullptr, false);
  std::vector<ShippedLevel> levels;
  if (catalogue.is_object() && catalogue.contains("levels"))
    for (const auto& path : catalogue["levels"]) levels.push_back({static_cast<int>(levels.size()), path});
  return levels;
}

std::filesystem::path SolutionOf(const ShippedLevel& level) {
  const std::filesystem::path path = ShippedAssetRoot() / level.path;
  return path.parent_path() / (path.stem().string() + ".solution.txt");
}

class LevelSolution : public ::testing::TestWithParam<ShippedLevel> {
 protected:
  LevelSolution() : world({.assetRoot = ShippedAssetRoot()}) { engine::Log::SetEcho(false); }

  engine::SteppingWorld world;
  engine::LogCapture log;
};

// A player who reached the level's catalogue position opens the game; the script taps "tap to play" and plays. The
// level must be won by the time the script ends, which is also when `spook --autoplay` stops.
TEST_P(LevelSolution, WinsTheLevelFromTheGameScene) {
  ASSERT_EQ(InstallGame(world), "");
  world.Prefs().SetInt("CurrentLevelNumber", GetParam().position);
  ASSERT_EQ(Statistics::PlayerLevel(), 1);

  app::ScriptParseResult parsed = app::ParseScript(ReadBytes(SolutionOf(GetParam())), SolutionOf(GetParam()).string());
  ASSERT_TRUE(parsed.script) << parsed.error;
  app::ScriptPlayer driver(std::move(*parsed.script), engine::SteppingWorld::kFrameTime);
  ASSERT_FALSE(driver.Finished()) << SolutionOf(GetParam()) << " is empty or missing";

  world.Scenes().LoadScene(0);
  Timeline timeline(log);
  for (int frame = 1; !driver.Finished(); ++frame) {
    ASSERT_TRUE(driver.BeforeFrame(world)) << driver.Error();
    world.StepFrame();
    timeline.AfterFrame(world, frame);
  }

  EXPECT_FALSE(log.Contains("<color=red>Exposed to light. Dead</color>")) << "the ghost was caught in the light";
  ASSERT_EQ(Statistics::PlayerLevel(), 2) << "the level was not won within the script";

  // The victory window grades the win against the level's par; the figures are the level's difficulty.
  const Level* level = world.FindObjectOfType<Level>();
  const auto* enemy = world.FindObjectOfType<Enemy::Controller>(true);
  ASSERT_TRUE(level && enemy);
  const int stars = UI::VictoryWindow::Stars(level->PlayTime(), level->ParTime());
  EXPECT_TRUE(log.Contains("Stars: " + std::to_string(stars)));
  EXPECT_EQ(stars, 3) << "the shipped solution is slower than the level's par";
  std::printf("%s: won in %.1f s (par %.0f s) with %d frights\n", GetParam().path.c_str(), level->PlayTime(),
              level->ParTime(), enemy->CurrentFearAmount());
}

// The first level's par is 15 s. Its solution, waited out before the clock is haunted, wins about 22 s after "tap to
// play" and 23 s after the level loaded: two stars only when the time runs from the tap; and they are written on the
// victory window.
TEST(VictoryStars, ASlowWinOfTheFirstLevelEarnsTwoStarsOnTheVictoryWindow) {
  engine::Log::SetEcho(false);
  engine::SteppingWorld world({.assetRoot = ShippedAssetRoot()});
  engine::LogCapture log;
  ASSERT_EQ(InstallGame(world), "");
  ASSERT_EQ(
      PlayScript(world,
                 "wait 1\ntap-ui Tap To Play Button\nwait 11.4\ntap Clock\nwait 3.75\ntap Parlour East Wall\nwait 14\n",
                 "slow"),
      "");
  ASSERT_EQ(Statistics::PlayerLevel(), 2) << "the slow script still wins";
  const Level* level = world.FindObjectOfType<Level>();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(log.Contains("Stars: 2")) << "won in " << level->PlayTime() << " s";
  const engine::Text* stars = nullptr;
  for (const auto& object : world.Objects())
    if (object && object->Name() == "Victory Stars") stars = object->GetComponent<engine::Text>();
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->GetText(), "★ ★ ☆");
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelSolution, ::testing::ValuesIn(CatalogueLevels()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& instance) {
                           return std::filesystem::path(instance.param.path).stem().string();
                         });

}  // namespace
