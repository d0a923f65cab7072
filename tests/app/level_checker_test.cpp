/*
 * Runs the `spook` executable with `--check-level` on fixture levels and temporary drafts, and
 * checks the exit status, standard output and standard error. What is wrong inside a level,
 * malformed JSON included, is expected on standard output, while a file that cannot be read gives
 * one line on standard error; both end with status 2. The last test edits copies of a shipped
 * level in memory through Node and Component, writes each one to disk, and gives the same file to
 * the checker and then to the headless game to compare their answers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/support/spook_run.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The level checker's fixtures double as an asset folder.
const fs::path kAssets = fs::path(SPOOK_SOURCE_DIR) / "tests/game/data/tools";

using CheckRun = testing_support::SpookRun;

// Runs `spook --assets <fixtures> --check-level <file>` as a player would from a shell.
CheckRun CheckLevel(const std::string& file) {
  return testing_support::RunSpook({"--assets", kAssets.string(), "--check-level", file});
}

TEST(LevelChecker, ListsEveryProblemOfAnAssetAndFails) {
  // The argument has a leading "./" but the expected lines don't, so the checker has to normalise
  // the path before it names the asset.
  const CheckRun run = CheckLevel("./broken.json");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, ElementsAre());
  // The size is asserted first because the next check indexes the output.
  ASSERT_THAT(run.out, AllOf(SizeIs(6), Each(StartsWith("broken.json: Level"))));
  EXPECT_EQ(run.out[0], "broken.json: Level: no ghost: no object has a Player.Controller");
}

TEST(LevelChecker, SoundLevelOnDiskInsideTheAssetFolderIsNamedByItsAssetPath) {
  const CheckRun run = CheckLevel((kAssets / "clean.json").string());
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, ElementsAre("clean.json: no problems"));
  EXPECT_THAT(run.err, ElementsAre());
}

// A designer's draft outside the asset folder is read from disk and named as given.
TEST(LevelChecker, DraftOutsideTheAssetFolderIsNamedAsGiven) {
  // The process id keeps test processes running at the same time from sharing a draft; overwriting
  // covers one left behind under the same id.
  const fs::path draft = fs::temp_directory_path() / ("spook-draft-" + std::to_string(::getpid()) + ".json");
  fs::copy_file(kAssets / "dangling.json", draft, fs::copy_options::overwrite_existing);
  const CheckRun run = CheckLevel(draft.string());
  // Removed before the expectations, so a failing one leaves no file behind.
  fs::remove(draft);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.out, ElementsAre(HasSubstr(draft.string() + ": Level/Route/A: "),
                                   HasSubstr(draft.string() + ": Level/Enemy: ")));
}

TEST(LevelChecker, UnreadableOrInvalidFileIsOneLine) {
  const CheckRun missing = CheckLevel("levels/nowhere.json");
  EXPECT_EQ(missing.status, 2);
  EXPECT_THAT(missing.out, ElementsAre());
  EXPECT_THAT(missing.err, ElementsAre(StartsWith("spook: levels/nowhere.json: cannot read the level")));

  const fs::path draft = fs::temp_directory_path() / ("spook-malformed-" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // checker starts.
  std::ofstream(draft) << "{\"root\": {\"name\": \"Level\",";
  const CheckRun malformed = CheckLevel(draft.string());
  fs::remove(draft);
  EXPECT_EQ(malformed.status, 2);
  EXPECT_THAT(malformed.out, ElementsAre(StartsWith(draft.string() + ": malformed JSON at line 1")));
}

using Json = nlohmann::json;

// The object at `path` ("House/Ground Floor") below the root of a level file.
Json& Node(Json& level, std::string_view path) {
  // Walks down one name at a time. For "House/Ground Floor" the first pass takes characters 0 to 5
  // and continues at 6; the second finds no slash, so min() turns npos into the length, 18, and
  // the loop ends with start at 19. An empty path gives the root. The result refers into the
  // level, so edits through it change the document.
  Json* node = &level["root"];
  for (size_t start = 0; start < path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    Json* child = nullptr;
    for (Json& candidate : (*node)["children"])
      if (candidate["name"] == name) child = &candidate;
    // Throwing keeps a renamed object in the shipped level from turning an edit into one that
    // changes nothing.
    if (!child) throw std::runtime_error("no object " + std::string(path));
    node = child;
    start = end + 1;
  }
  return *node;
}

Json& Component(Json& level, std::string_view path, std::string_view type) {
  for (Json& component : Node(level, path)["components"])
    if (component["type"] == type) return component;
  throw std::runtime_error("no " + std::string(type) + " on " + std::string(path));
}

// One set of rules: a copy of a shipped level that the checker refuses is refused by the game too, before its first
// frame, with the checker's first line as its one line on standard error; a flaw the checker only lists (a teleport
// cycle) is played through.
TEST(LevelChecker, TheGameRefusesWhatTheCheckerRefusesWithTheSameLine) {
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    bool refused;
  };
  const Case cases[] = {
      {"no camera",
       [](Json& level) {
         Json& components = Node(level, "Camera")["components"];
         // Erases by position, so this case depends on the Camera component being first in the
         // shipped file's list.
         components.erase(components.begin());
       },
       true},
      {"a camera seeing nothing",
       [](Json& level) { Component(level, "Camera", "Camera")["fields"]["fieldOfView"] = 0; }, true},
      {"a second set of rules",
       [](Json& level) {
         // A copy, not a reference: push_back may move the children array that holds the original.
         Json copy = Node(level, "Rules");
         copy["name"] = "More Rules";
         level["root"]["children"].push_back(copy);
       },
       true},
      {"an enemy that never walks", [](Json& level) { Component(level, "Enemy", "NavAgent")["fields"]["speed"] = 0; },
       true},
      {"the only floor scaled flat",
       [](Json& level) {
         Node(level, "House/Ground Floor/Parlour Floor")["scale"] = {0, 1, 1};
       },
       true},
      {"waypoints teleporting to each other",
       [](Json& level) {
         // The first path of each pair is looked up by Node and starts below the root; the second
         // is written into the level file and includes the root's name. Each assignment replaces
         // the whole component, so the two waypoints send an enemy back and forth.
         for (const auto& [from, to] : {std::pair{"Route/Armchair Spot", "Level/Route/Fireplace Spot"},
                                        std::pair{"Route/Fireplace Spot", "Level/Route/Armchair Spot"}}) {
           Component(level, from, "Enemy.Locomotion.GotoNextWaypointAction") = {
               {"type", "Enemy.Locomotion.TeleportWaypointAction"}, {"fields", {{"_waypoint", to}}}};
         }
       },
       false},
  };
  const fs::path shipped = fs::path(SPOOK_SOURCE_DIR) / "assets";
  const fs::path folder = testing_support::MakeTempDir("refused-levels");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsed afresh for each case, so one case's edit never carries over into the next.
    Json level = Json::parse(std::ifstream(shipped / "levels/level_1_parlour.json"));
    c.edit(level);
    const fs::path draft = folder / "draft.json";
    std::ofstream(draft) << level.dump();
    const CheckRun check = testing_support::RunSpook({"--check-level", draft.string()});
    // The time limit ends the run for the level that the game accepts.
    const CheckRun game = testing_support::RunSpook(
        {"--assets", shipped.string(), "--headless", "--level", draft.string(), "--seconds", "0.5"});
    EXPECT_EQ(check.status, 2);
    ASSERT_FALSE(check.out.empty());
    if (c.refused) {
      EXPECT_EQ(game.status, 2);
      ASSERT_THAT(game.err, SizeIs(1));
      // Both programs get the same draft path, so the checker's line, file name included, must
      // reappear after the "spook: " prefix.
      EXPECT_THAT(game.err[0], StartsWith("spook: " + check.out[0]));
      EXPECT_THAT(game.out, ElementsAre());
    } else {
      // Here the two differ: the checker still exits with 2 for the cycle, while the game must
      // play and exit with 0.
      EXPECT_EQ(game.status, 0) << ::testing::PrintToString(game.err);
      EXPECT_THAT(check.out, ElementsAre(HasSubstr("lead in a cycle")));
    }
  }
  fs::remove_all(folder);
}

}  // namespace
