// Bad input through the game's own readers, one table per reader: every bad level catalogue is refused with errors
// that name it and say what is wrong while the levels loaded before stay loaded, and every bad script line is
// refused with its file and line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include "tests/support/scratch_directory.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/script/script.hpp"
#include "engine/assets/asset_database.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_setup.hpp"
#include "tests/support/repeated_text.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using testing_support::Repeat;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;

// The least that a catalogue accepts as a level: a root object with a Level component. The
// furniture template below lacks just that component.
constexpr const char* kLevel = R"({"root": {"name": "Parlour", "components": [{"type": "Level"}]}})";
constexpr const char* kCatalogue = "levels/catalogue.json";

// An asset folder with two levels and a template that is no level, and beside it a folder that no catalogue entry
// may reach: its level is named both by a ".." path and through a symbolic link inside the asset folder.
class BadCatalogues : public ::testing::Test {
 protected:
  // Runs once, before the first fixture is built, so that the type name "Level" is known when a
  // template is loaded.
  static void SetUpTestSuite() { RegisterGameComponents(); }

  BadCatalogues() {
    WriteBytes(assets_ / "levels/one.json", kLevel);
    WriteBytes(assets_ / "levels/two.json", kLevel);
    WriteBytes(assets_ / "levels/furniture.json", R"({"root": {"name": "Chair"}})");
    // This is a valid level, so a refusal can only come from where it lies, not from what it
    // holds.
    WriteBytes(scratch_.Path() / "outside/secret.json", kLevel);
    // The link's own path stays inside the asset folder and has no ".." in it; only resolving it
    // shows that it leads out.
    fs::create_symlink(scratch_.Path() / "outside/secret.json", assets_ / "levels/escape.json");
  }

  // Hands the text to the database under the catalogue's path and loads it from there. Refused
  // texts can follow one another under this path, as the table below does, but once one has loaded
  // it stays cached, so a second good catalogue needs a path of its own.
  engine::AssetResult<std::shared_ptr<const LevelContainer>> LoadCatalogue(std::string contents) {
    database_.AddFile(kCatalogue, std::move(contents));
    return database_.Load<LevelContainer>(kCatalogue);
  }

  // The order of these three matters: `assets_` is built from the scratch path and `database_`
  // from `assets_`. They are destroyed in reverse, so the database goes before the directory it
  // reads.
  ScratchDirectory scratch_;
  fs::path assets_ = scratch_.Path() / "assets";
  engine::AssetDatabase database_{assets_};
};

struct BadCatalogue {
  const char* what;
  std::string file;
  std::string error;  // found in the error text
};

TEST_F(BadCatalogues, EachGetsAClearErrorAndTheLevelsLoadedBeforeStayLoaded) {
  // Kept for the whole test: the last check compares this very object with what the database
  // returns after all the refusals.
  const auto one = database_.LoadTemplate("levels/one.json");
  ASSERT_TRUE(one) << one.Error().Text();

  const std::string at = std::string(kCatalogue) + ": ";
  // Entry numbers count positions in the list, good entries included: in ["levels/one.json", 3,
  // null] the errors name levels[1] and levels[2]. In the deeply nested case the outermost bracket
  // is the "levels" list itself, so the complaint is about entry 0, a list whose single element is
  // the next bracket. That case also guards against code that recurses once per bracket and runs
  // out of stack.
  const BadCatalogue cases[] = {
      {"an entry out of the folder", R"({"levels": ["../outside/secret.json"]})",
       at + "levels[0]: cannot load \"../outside/secret.json\": asset path \"../outside/secret.json\" leaves the "
            "asset folder"},
      {"an entry through a link out of the folder", R"({"levels": ["levels/escape.json"]})",
       at + "levels[0]: cannot load \"levels/escape.json\": levels/escape.json: resolves outside the asset folder"},
      {"an absolute entry", R"({"levels": ["/etc/passwd"]})",
       at + "levels[0]: cannot load \"/etc/passwd\": asset path \"/etc/passwd\" is absolute"},
      {"a debug level out of the folder", R"({"isDebug": true, "debugLevel": "levels/../../outside/secret.json"})",
       at + "debugLevel: cannot load \"levels/../../outside/secret.json\": asset path "
            "\"levels/../../outside/secret.json\" leaves the asset folder"},
      {"an entry that is no level", R"({"levels": ["levels/one.json", "levels/furniture.json"]})",
       at + "levels[1]: \"levels/furniture.json\" has no Level on its root object"},
      {"entries that are not paths", R"({"levels": ["levels/one.json", 3, null]})",
       at + "levels[1]: expected a level template path, got 3\n" + at +
           "levels[2]: expected a level template path, got null"},
      {"one level where a list belongs", R"({"levels": "levels/one.json"})",
       at + "levels: expected a list, got \"levels/one.json\""},
      {"entries nested 100,000 deep", R"({"levels": )" + Repeat("[", 100'000) + Repeat("]", 100'000) + "}",
       at + "levels[0]: expected a level template path, got a list of 1"},
      {"debug without its level", R"({"isDebug": true})", at + "isDebug is true but debugLevel is not set"},
      {"NaN for a flag", R"({"isDebug": NaN})", at + "malformed JSON"},
      {"a number past a double", R"({"isDebug": 1e999})", at + "malformed JSON"},
      {"a misspelt key", R"({"level": ["levels/one.json"]})",
       at + "unknown key \"level\" (expected \"isDebug\", \"debugLevel\" or \"levels\")"},
  };
  for (const BadCatalogue& c : cases) {
    SCOPED_TRACE(c.what);
    const auto loaded = LoadCatalogue(c.file);
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.Error().Text(), HasSubstr(c.error));
    // The check above looks at the joined text. This one takes the messages singly, so a second
    // error that fails to name the catalogue is noticed too.
    for (const std::string& message : loaded.Error().messages) EXPECT_THAT(message, StartsWith(at));
  }

  const auto again = database_.LoadTemplate("levels/one.json");
  ASSERT_TRUE(again);
  // Compares addresses, not contents: a level dropped and read again would be equal but would be
  // another object.
  EXPECT_EQ(again->get(), one->get()) << "the level loaded before stays cached, shared as before";
}

// The two ends of the accepted range: an object without any key gives no levels and no debug mode,
// and a long list loads in full.
TEST_F(BadCatalogues, EmptyAndHugeListsLoad) {
  const auto empty = LoadCatalogue("{}");
  ASSERT_TRUE(empty) << empty.Error().Text();
  EXPECT_TRUE((*empty)->Levels().empty());
  EXPECT_FALSE((*empty)->IsDebug());

  // The empty catalogue is cached under the first path now, so the long one takes another.
  database_.AddFile("levels/long.json",
                    R"({"levels": ["levels/one.json")" + Repeat(R"(, "levels/two.json")", 9'999) + "]}");
  const auto huge = database_.Load<LevelContainer>("levels/long.json");
  ASSERT_TRUE(huge) << huge.Error().Text();
  ASSERT_EQ((*huge)->Levels().size(), 10'000u);
  // The list is one.json once and then two.json 9,999 times, so indexes 1 and 9,999 are the first
  // and last use of two.json.
  EXPECT_EQ((*huge)->Levels()[1], (*huge)->Levels()[9'999]) << "every use of one path shares one template";
}

TEST(BadScriptLines, EachNamesTheFileAndTheLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"a negative hold", "hold-at 10 20 -0.5", "s.txt:1: a duration cannot be negative"},
      {"a negative drag", "drag 0 0 10 10 -1", "s.txt:1: a duration cannot be negative"},
      {"a wait past a double", "wait 1e999", "s.txt:1: '1e999' is not a number"},
      {"NaN for a coordinate", "drag 0 0 nan 0 1", "s.txt:1: 'nan' is not a number"},
      {"a coordinate past a float", "tap-at 1e39 640", "s.txt:1: '1e39' is out of range for a coordinate"},
      {"a drag end past a float", "drag 0 0 0 -4e38 1", "s.txt:1: '-4e38' is out of range for a coordinate"},
      {"a bad line after good ones", "# warm up\nwait 1\n\ntap Clock\nwait soon\nquit\n",
       "s.txt:5: 'soon' is not a number"},
      {"a rub without its duration", "rub Dusty Mirror", "s.txt:1: 'rub' takes <object name> <seconds>"},
      {"a rub of a name made of carriage returns", "rub \r\r 5", "s.txt:1: 'rub' takes <object name> <seconds>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const app::ScriptParseResult parsed = app::ParseScript(c.text, "s.txt");
    EXPECT_FALSE(parsed.script);
    // Compares the whole text, so a further message or a different line number fails the case.
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
