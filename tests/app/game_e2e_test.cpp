// The game as a player and CI run it: the `spook` executable, headless, on the shipped assets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/preference_store.hpp"
#include "tests/app/support/spook_run.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::MakeTempDir;
using testing_support::RunSpook;

const fs::path kAssets = fs::path(SPOOK_SOURCE_DIR) / "assets";

// Also called by the suite instantiation below, so a missing or malformed catalogue throws while
// tests are being registered, before the first one runs.
std::vector<std::string> CatalogueLevels() {
  std::ifstream in(kAssets / "levels/catalogue.json");
  const auto catalogue = nlohmann::json::parse(in);
  return catalogue["levels"].get<std::vector<std::string>>();
}

// A preference file that puts the player at a catalogue position.
std::string PrefsAt(const std::string& dir, int position) {
  const std::string path = dir + "/prefs.json";
  engine::PreferenceStore store(path);
  // The position counts from 0 and the player's level from 1, so position 2 is stored together
  // with level 3.
  store.SetInt("CurrentLevelNumber", position);
  store.SetInt("Level", position + 1);
  store.Save();
  return path;
}

// The last line of standard output. A run that printed nothing gives an empty string, because
// back() on an empty vector is undefined; the caller's matcher then reports the failure.
std::string Summary(const testing_support::SpookRun& run) {
  return run.out.empty() ? "" : run.out.back();
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, ItsSolutionWinsHeadless) {
  const int position = GetParam();
  const int levels = static_cast<int>(CatalogueLevels().size());
  const std::string dir = MakeTempDir("level");
  const auto run =
      RunSpook({"--headless", "--autoplay", "--assets", kAssets.string(), "--prefs", PrefsAt(dir, position)});
  EXPECT_EQ(run.status, 0) << (run.err.empty() ? "" : run.err.front());
  // Won: the level number went up by one and the catalogue moved on; after the last level the game scene draws the
  // next position at random.
  const std::string next = position + 1 < levels ? ", catalogue position " + std::to_string(position + 1) : "";
  // With three levels, position 0 starts at level 1 and must end with "level 2, catalogue position
  // 1". Position 2 is the last, so only "level 4" is expected and the random position is left
  // unchecked.
  EXPECT_THAT(Summary(run), HasSubstr("level " + std::to_string(position + 2) + next));
  fs::remove_all(dir);
}

// The range comes from the catalogue, so a level added there gets its own test without a change
// here.
INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedLevel, ::testing::Range(0, static_cast<int>(CatalogueLevels().size())));

TEST(Game, RecordedSessionReplaysToTheSameOutcome) {
  const std::string dir = MakeTempDir("record");
  // Both runs use the same seed but separate preference files. With a shared file the replay would
  // start from the progress that the first run saved.
  const auto played = RunSpook({"--headless", "--autoplay", "--assets", kAssets.string(), "--seed", "3", "--prefs",
                                dir + "/a.json", "--record", dir + "/taps.txt"});
  ASSERT_EQ(played.status, 0) << (played.err.empty() ? "" : played.err.front());
  const auto replayed = RunSpook({"--headless", "--script", dir + "/taps.txt", "--assets", kAssets.string(), "--seed",
                                  "3", "--prefs", dir + "/b.json"});
  ASSERT_EQ(replayed.status, 0) << (replayed.err.empty() ? "" : replayed.err.front());
  EXPECT_EQ(Summary(replayed), Summary(played));
  // Equality alone would also hold for two runs that both printed nothing; this pins the outcome
  // to a first level that was won.
  EXPECT_THAT(Summary(played), HasSubstr("level 2"));
  fs::remove_all(dir);
}

TEST(Game, HeadlessScreenshotShowsTheFirstLevelAndItsLevelText) {
  const std::string dir = MakeTempDir("shot");
  const std::string shot = dir + "/shot.png";
  const auto run = RunSpook({"--headless", "--seconds", "1.5", "--assets", kAssets.string(), "--prefs", dir + "/p.json",
                             "--screenshot", shot});
  ASSERT_EQ(run.status, 0) << (run.err.empty() ? "" : run.err.front());
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 fixes the byte order as red, green, blue, alpha on every platform, which the brightness
  // lambda relies on, whatever format the PNG was loaded in.
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // The loops below read fixed pixel coordinates, so a picture of another size has to stop the
  // test before they run.
  ASSERT_EQ(image->w, 720);
  ASSERT_EQ(image->h, 1280);
  const auto brightness = [&](int x, int y) {
    // Rows are pitch bytes apart, which can be more than four bytes times the width.
    const auto* p = static_cast<const uint8_t*>(image->pixels) + y * image->pitch + x * 4;
    return (p[0] + p[1] + p[2]) / 3;
  };
  // A picture, not a blank: the house in the middle has many distinct shades.
  std::set<int> shades;
  // Samples every seventh pixel and sorts brightness into 32 steps of 8, so 200 and 207 both count
  // as shade 25. Small differences in rendering then don't pass for variety.
  for (int y = 400; y < 900; y += 7)
    for (int x = 0; x < 720; x += 7) shades.insert(brightness(x, y) / 8);
  EXPECT_GT(shades.size(), 8u);
  // "LEVEL 1" is light text in the top band, centred.
  int bright = 0;
  // The band is 240 pixels wide around the centre at x = 360 and 90 high, 21600 pixels in all, of
  // which the letters must light up more than 200.
  for (int y = 40; y < 130; ++y)
    for (int x = 240; x < 480; ++x) bright += brightness(x, y) > 180;
  EXPECT_GT(bright, 200);
  SDL_FreeSurface(image);
  fs::remove_all(dir);
}

TEST(Game, BadInputFilesGetOneLineAndExit2AndLeaveProgressAlone) {
  const std::string dir = MakeTempDir("bad");
  const std::string prefs = PrefsAt(dir, 2);
  std::ofstream(dir + "/bad.txt") << "wait 1\njump 3\n";
  std::ofstream(dir + "/bad-level.json") << "{\"root\": {\"name\": \"Level\", \"components\": [{\"type\": \"Nope\"}]}}";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--script", dir + "/missing.txt"}, dir + "/missing.txt: cannot read the script"},
      {{"--script", dir + "/bad.txt"}, dir + "/bad.txt:2: unknown action 'jump'"},
      {{"--level", dir + "/missing.json"}, dir + "/missing.json: cannot read the level"},
      {{"--seconds", "soon"}, "--seconds: expected a number of seconds >= 0, got 'soon'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--assets", kAssets.string(), "--prefs", prefs, "--seconds", "1"};
    // The case's arguments come last, so the final case passes "--seconds" twice, and its bad
    // value must be refused although a good one came first.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunSpook(args);
    EXPECT_EQ(run.status, 2) << c.error;
    // An assertion, since the next check indexes the first line.
    ASSERT_EQ(run.err.size(), 1u) << c.error;
    EXPECT_THAT(run.err[0], HasSubstr(c.error));
  }
  engine::PreferenceStore store(prefs);
  // The default of -1 tells a lost key apart from the position 2 written at the start.
  EXPECT_EQ(store.GetInt("CurrentLevelNumber", -1), 2);
  fs::remove_all(dir);
}

}  // namespace
