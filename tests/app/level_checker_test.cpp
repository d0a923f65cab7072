#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/support/spook_run.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  const CheckRun run = CheckLevel("./broken.json");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, ElementsAre());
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
  const fs::path draft = fs::temp_directory_path() / ("spook-draft-" + std::to_string(::getpid()) + ".json");
  fs::copy_file(kAssets / "dangling.json", draft, fs::copy_options::overwrite_existing);
  const CheckRun run = CheckLevel(draft.string());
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
  std::ofstream(draft) << "{\"root\": {\"name\": \"Level\",";
  const CheckRun malformed = CheckLevel(draft.string());
  fs::remove(draft);
  EXPECT_EQ(malformed.status, 2);
  EXPECT_THAT(malformed.out, ElementsAre(StartsWith(draft.string() + ": malformed JSON at line 1")));
}

}  // namespace
