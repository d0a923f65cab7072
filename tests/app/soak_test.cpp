// A long session in one world, as a player who never stops plays it: every level's shipped solution, each followed by
// a stretch of seeded random taps anywhere on the screen, and between them levels started, tapped at random and
// abandoned, for 100 scene reloads through the game's own reload paths (the victory window's continue button, the
// losing window's and the game window's restart buttons). From the 10th reload on, when every level has been met once
// and the caches hold what they will hold, each reload into a level must leave the same number of live engine objects
// as the first such reload, and memory must stay flat. Run under the sanitizers, it also holds the session to no
// memory error, no undefined behaviour and no leak.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/script/script.hpp"
#include "app/script/script_player.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/shipped_assets.hpp"

// g++ says it builds with the address sanitizer by a macro; clang 16 only answers __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPOOK_SOAK_CLANG_ASAN
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(SPOOK_SOAK_CLANG_ASAN)
// The address sanitizer's runtime answers this (g++ ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define SPOOK_SOAK_UNDER_ASAN 1
#else
#include <malloc.h>
#include <unistd.h>
#define SPOOK_SOAK_UNDER_ASAN 0
#endif

namespace {

using testing_support::ReadBytes;
using testing_support::ShippedAssetRoot;

constexpr int kReloads = 100;
constexpr int kSettledReload = 16;
constexpr uint64_t kSeed = 20261223;
constexpr double kRandomTapSeconds = 3;
// After the first pass through the catalogue, one level in this many is played to its win; the others are started
// and abandoned, which keeps the session short enough for the sanitized build.
constexpr int kSolvedEvery = 5;
// What a reload may hold beyond the first reload into the same level: buffers kept at their working size differ by a
// few tens of kilobytes from level to level. A leak of a kilobyte a reload exceeds it well before the end.
constexpr size_t kHeapMargin = 64 * 1024;
// What the resident set may gain after the settled reload.
constexpr size_t kResidentMargin = 2 * 1024 * 1024;

// Bytes the program holds on the heap now. Under the address sanitizer its allocator answers; freed memory it keeps
// in quarantine does not count.
size_t HeapInUse() {
#if SPOOK_SOAK_UNDER_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Resident set of the process, bytes; 0 under the address sanitizer, whose quarantine and shadow memory make it no
// measure of the game.
size_t ResidentBytes() {
#if SPOOK_SOAK_UNDER_ASAN
  return 0;
#else
  std::ifstream statm("/proc/self/statm");
  size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// What a reload left behind, taken at the end of its frame.
struct Reload {
  int position = 0;  // the catalogue position it loaded
  uint32_t liveObjects = 0;
  size_t heapBytes = 0;
  size_t residentBytes = 0;
};

class Soak : public ::testing::Test {
 protected:
  Soak() : world({.seed = kSeed, .assetRoot = ShippedAssetRoot()}), random(kSeed) { engine::Log::SetEcho(false); }

  // Plays `script` a frame at a time until it ends or a frame reloads the scene; false with a failure when a line
  // cannot be carried out.
  bool Play(app::Script script) {
    app::ScriptPlayer player(std::move(script), engine::SteppingWorld::kFrameTime);
    while (!player.Finished() && !reloaded) {
      if (!player.BeforeFrame(world)) {
        ADD_FAILURE() << player.Error() << " (after " << reloads.size() << " reloads)";
        return false;
      }
      Step();
    }
    return true;
  }

  void Step() {
    world.StepFrame();
    if (world.Scenes().ActiveSceneId() == sceneId) return;
    sceneId = world.Scenes().ActiveSceneId();
    reloaded = true;
    reloads.push_back({Statistics::CurrentLevelNumber(), engine::Object::LiveCount(), HeapInUse(), ResidentBytes()});
  }

  // Steps until the game scene is up after the boot scene.
  void Boot() {
    world.Scenes().LoadScene(0);
    for (int frame = 0; frame < 120 && !(world.Scenes().ActiveScene() && world.Scenes().ActiveScene()->buildIndex == 1);
         ++frame)
      world.StepFrame();
    ASSERT_EQ(world.Scenes().ActiveScene()->buildIndex, 1) << "the game scene did not come up";
    sceneId = world.Scenes().ActiveSceneId();
  }

  app::Script Solution(int position) {
    const std::string path = SolutionPathOf(levels.at(static_cast<size_t>(position)));
    app::ScriptParseResult parsed = app::ParseScript(ReadBytes(ShippedAssetRoot() / path), path);
    EXPECT_TRUE(parsed.script) << parsed.error;
    return parsed.script ? std::move(*parsed.script) : app::Script{path, {}};
  }

  static app::Script Lines(std::vector<app::ScriptAction> actions) {
    app::Script script{"soak", {}};
    for (app::ScriptAction& action : actions)
      script.lines.push_back({static_cast<int>(script.lines.size()) + 1, std::move(action)});
    return script;
  }

  void Wait(double seconds) {
    std::vector<app::ScriptAction> actions;
    actions.emplace_back(app::WaitAction{seconds});
    Play(Lines(std::move(actions)));
  }

  // Taps at random points of the screen, a few a second, for kRandomTapSeconds.
  app::Script RandomTaps() {
    std::uniform_real_distribution<float> x(0, world.ScreenSize().x), y(0, world.ScreenSize().y);
    std::uniform_real_distribution<double> pause(0.05, 0.5);
    std::vector<app::ScriptAction> actions;
    for (double t = 0; t < kRandomTapSeconds;) {
      actions.emplace_back(app::TapAtAction{{x(random), y(random)}});
      const double seconds = pause(random);
      actions.emplace_back(app::WaitAction{seconds});
      t += seconds;
    }
    return Lines(std::move(actions));
  }

  // Leaves the level the way its windows offer: continue after a win, restart after a loss or in the middle of play,
  // closing the settings panel first when random taps opened it. Each round taps what is offered; a few rounds give
  // windows that were still on their way in time to come.
  void LeaveLevel() {
    for (int round = 0; round < 3 && !reloaded; ++round) {
      for (const char* button :
           {"Close Settings Button", "Continue Button", "Losing Restart Button", "Game Restart Button"}) {
        if (reloaded || !Offered(button)) continue;
        std::vector<app::ScriptAction> actions;
        actions.emplace_back(app::TapUiAction{button});
        actions.emplace_back(app::WaitAction{1.0});
        Play(Lines(std::move(actions)));
      }
      if (!reloaded) Wait(1.0);
    }
    ASSERT_TRUE(reloaded) << "no window button reloaded the scene after " << reloads.size() << " reloads";
  }

  // Whether the button named `name` takes taps: active, and every canvas group around it interactable and blocking
  // raycasts (a window fades in and out through its group).
  bool Offered(const std::string& name) const {
    for (const auto& object : world.Objects()) {
      if (!object || !object->ActiveInHierarchy() || object->Name() != name || !object->GetComponent<engine::Button>())
        continue;
      for (const engine::Transform* node = &object->transform(); node; node = node->Parent())
        if (const auto* group = node->gameObject().GetComponent<engine::CanvasGroup>();
            group && (!group->Interactable() || !group->BlocksRaycasts()))
          return false;
      return true;
    }
    return false;
  }

  engine::SteppingWorld world;
  std::mt19937_64 random;
  std::vector<std::string> levels;
  engine::SceneId sceneId = 0;
  bool reloaded = false;
  std::vector<Reload> reloads;
};

TEST_F(Soak, HundredReloadsOfSolutionsAndRandomTapsKeepMemoryFlat) {
  ASSERT_EQ(InstallGame(world), "");
  {
    auto catalogue = world.Assets().Load<LevelContainer>(kCatalogueAssetPath);
    ASSERT_TRUE(catalogue) << catalogue.Error().Text();
    for (const engine::TemplateRef& level : (*catalogue)->Levels()) levels.push_back(level->Name());
  }
  ASSERT_FALSE(levels.empty());
  ASSERT_LT(static_cast<int>(levels.size()), kSettledReload) << "every level must be met before the settled reload";
  Boot();

  std::map<int, int> wins;  // by catalogue position
  engine::LogCapture log;
  while (static_cast<int>(reloads.size()) < kReloads && !HasFatalFailure()) {
    reloaded = false;
    // The device's record of haptic pulses is there for tests to read; emptied each level, it does not pass for
    // growth of the game.
    world.HapticDevice().ClearRecord();
    const int position = Statistics::CurrentLevelNumber();
    const int playerLevel = Statistics::PlayerLevel();
    // The catalogue in order first, so that every level is met before the settled reload.
    const int done = static_cast<int>(reloads.size());
    const bool solve = done < static_cast<int>(levels.size()) || done % kSolvedEvery == 0;
    if (solve) {
      if (!Play(Solution(position))) break;
      if (Statistics::PlayerLevel() == playerLevel + 1) ++wins[position];
    } else {
      std::vector<app::ScriptAction> start;
      start.emplace_back(app::WaitAction{1.0});
      start.emplace_back(app::TapUiAction{"Tap To Play Button"});
      if (!Play(Lines(std::move(start)))) break;
    }
    if (!Play(RandomTaps())) break;
    LeaveLevel();

    for (const engine::LogEntry& entry : log.Entries())
      EXPECT_NE(entry.level, engine::LogLevel::Exception) << "after " << reloads.size() << " reloads: " << entry.text;
    log.Clear();
  }
  ASSERT_EQ(static_cast<int>(reloads.size()), kReloads);
  for (int position = 0; position < static_cast<int>(levels.size()); ++position)
    EXPECT_GE(wins[position], 1) << levels[static_cast<size_t>(position)] << " was never won by its solution";

  // From the settled reload on, each reload into a level must leave what the first one into it left: the same live
  // objects, the same heap give or take the allocator's working sizes; and the resident set must not grow.
  const Reload& settled = reloads[kSettledReload - 1];
  std::map<int, Reload> firstByLevel;
  for (size_t i = kSettledReload - 1; i < reloads.size(); ++i) {
    const Reload& reload = reloads[i];
    const Reload& first = firstByLevel.emplace(reload.position, reload).first->second;
    const std::string where =
        "reload " + std::to_string(i + 1) + " into " + levels[static_cast<size_t>(reload.position)];
    EXPECT_EQ(reload.liveObjects, first.liveObjects) << where;
    EXPECT_LE(reload.heapBytes, first.heapBytes + kHeapMargin) << where;
    EXPECT_LE(reload.residentBytes, settled.residentBytes + kResidentMargin) << where;
  }
}

}  // namespace
