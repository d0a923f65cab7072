/*
 * Plays a level catalogue and checks which level comes next and what gets stored. The fixture
 * builds a LevelManager, which loads the level at the stored position; a frame later the level
 * reports itself loaded, StartGameProcess opens it for play, and a tap on its Win or Lose object
 * ends it. The manager relays that outcome as an event, and a win moves the Statistics values on
 * in the world's preferences. The last three tests leave play aside and check how catalogue files
 * are read and how their mistakes are reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.hpp"
#include "engine/render/camera.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_flow/level_manager.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/publisher/analytics_manager.hpp"
#include "tests/game/game_flow_test_support.hpp"

namespace {

using game_flow_test::GameFlowTest;
using game_flow_test::Json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The level catalogue in a game scene of its own. The fixture levels (game_flow/levels/*.json) are "Level 1" …
// "Level 3", each with its camera and a win and a lose sample object; the catalogues list them in that order.
class Catalogue : public GameFlowTest {
 protected:
  explicit Catalogue(uint64_t seed = 0) : GameFlowTest(seed) {}

  // Subscribes as soon as the manager exists and before a level is loaded, so events misses
  // nothing from the first load on. A second call points manager at the new object and leaves the
  // earlier one in the world, so a test that wants a single manager must destroy the old one
  // itself.
  LevelManager& BuildCatalogue(const std::string& file, bool randomizer = false) {
    engine::GameObject& game = Build({{"name", "Game"},
                                      {"components",
                                       {{{"type", "LevelManager"},
                                         {"fields",
                                          {{"levelContainer", "game_flow/" + file},
                                           {"levelParent", "Game/Level Parent"},
                                           {"levelRandomizerAfterAllLevelsCompleted", randomizer}}}}}},
                                      {"children", {{{"name", "Level Parent"}, {"position", {5, 0, 0}}}}}});
    manager = game.GetComponent<LevelManager>();
    // The name is taken when the event is raised, so the entry also shows that the manager has
    // already switched to the new level.
    manager->OnLevelLoaded.Subscribe([this] { events.push_back("loaded " + LevelName()); });
    manager->OnLevelCompleted.Subscribe([this] { events.push_back("completed"); });
    manager->OnLevelNotPassed.Subscribe([this] { events.push_back("not passed"); });
    return *manager;
  }

  // Loads the level for the stored position and lets it reach its start step; answers its name.
  std::string LoadAndStart() {
    // The order matters: loading by itself raises nothing, the level reports itself loaded during
    // the next frame, and its sample objects ignore taps until StartGameProcess.
    manager->LoadLevel();
    world.StepFrame();
    manager->CurrentLevel()->StartGameProcess();
    return LevelName();
  }

  // Empty while no level is loaded, so it can be called before the first load.
  std::string LevelName() { return manager->CurrentLevel() ? manager->CurrentLevel()->gameObject().Name() : ""; }
  // Needs a loaded level that has a child of this name.
  engine::GameObject& Child(const std::string& name) {
    return manager->CurrentLevel()->transform().Find(name)->gameObject();
  }
  void TapChild(const std::string& name) { Tap(Child(name).transform().Position()); }

  // Plays the stored position to a win through its win sample object; answers the level's name.
  std::string Win() {
    // Kept before the tap, so the answer is the level that was played, whatever the win does to
    // the current one.
    const std::string name = LoadAndStart();
    TapChild("Win");
    return name;
  }

  // Null until BuildCatalogue has run, which one test uses to tell its first round from the
  // second.
  LevelManager* manager = nullptr;
  std::vector<std::string> events;
};

TEST_F(Catalogue, AFreshInstallPlaysTheFirstEntryUnderTheLevelParent) {
  BuildCatalogue("catalogue_3.json");
  manager->LoadLevel();
  Level* level = manager->CurrentLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->gameObject().Name(), "Level 1");
  EXPECT_EQ(level->transform().Parent()->gameObject().Name(), "Level Parent");
  // This is the position of the level parent, so the level sits at its parent's origin and not at
  // the world's.
  EXPECT_EQ(level->transform().Position(), engine::Vec3(5, 0, 0));
  EXPECT_TRUE(events.empty()) << "the level has not reached its start step yet";

  world.StepFrame();
  EXPECT_THAT(events, ElementsAre("loaded Level 1"));
  // On an empty store the player level starts at 1, whereas the position in the catalogue counts
  // from 0.
  EXPECT_EQ(Statistics::PlayerLevel(), 1);
  EXPECT_EQ(manager->Levels().size(), 3u);
}

TEST_F(Catalogue, WinsAdvanceThroughTheCatalogueAndWrapWithoutTheRandomizer) {
  BuildCatalogue("catalogue_3.json");
  struct Round {
    const char* played;
    int positionAfter;
    bool allCompletedAfter;
  };
  // The position after a win is (position + 1) % 3: 0 goes to 1, 1 to 2, and 2 back to 0. Winning
  // the last entry sets the completed flag, which stays set in the fourth round although the
  // catalogue has started again.
  const Round rounds[] = {{"Level 1", 1, false}, {"Level 2", 2, false}, {"Level 3", 0, true}, {"Level 1", 1, true}};
  int playerLevel = 1;
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.played);
    events.clear();
    EXPECT_EQ(Win(), round.played);
    EXPECT_THAT(events, ElementsAre(std::string("loaded ") + round.played, "completed"));
    EXPECT_EQ(Statistics::CurrentLevelNumber(), round.positionAfter);
    EXPECT_EQ(Statistics::AllLevelsCompleted(), round.allCompletedAfter);
    // The player level counts wins and does not wrap with the position: it reads 2, 3, 4 and 5
    // after the four rounds.
    EXPECT_EQ(Statistics::PlayerLevel(), ++playerLevel);
  }
}

// Counted through a store that cannot write: every save attempt is one failure told to the listener.
TEST_F(Catalogue, AWinWritesTheWholeProgressionInOneSave) {
  BuildCatalogue("catalogue_3.json");
  // A plain file stands where the store would need a directory, so prefs.json cannot be created
  // below it and saving fails.
  const std::string blocker = ::testing::TempDir() + "spook-progression-blocker";
  // The temporary stream closes at the end of the statement, so the file is there before the store
  // is pointed below it.
  std::ofstream(blocker) << "";
  world.Prefs() = engine::PreferenceStore(blocker + "/prefs.json");
  int saves = 0;
  world.Prefs().SetSaveFailureListener([&](const std::string&) { ++saves; });
  Statistics::SetCurrentLevelNumber(2);  // the last entry: its win changes all three keys
  // Setting the position may have tried to save as well, so the count starts again and covers the
  // win alone.
  saves = 0;

  Win();
  EXPECT_EQ(saves, 1);
  // The new values can be read although nothing reached the disk: a failed save does not undo them
  // in memory.
  EXPECT_EQ(Statistics::PlayerLevel(), 2);
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
  EXPECT_TRUE(Statistics::AllLevelsCompleted());
  std::remove(blocker.c_str());
}

TEST_F(Catalogue, ALevelNumberAtTheLargestIntStaysThere) {
  BuildCatalogue("catalogue_3.json");
  // The largest 32-bit int. Adding 1 would overflow, which is undefined for a signed int, so the
  // win must leave the player level alone and still move the position from 0 to 1.
  Statistics::SetPlayerLevel(2147483647);
  Win();
  EXPECT_EQ(Statistics::PlayerLevel(), 2147483647);
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 1);
}

class SeededCatalogue : public Catalogue {
 protected:
  // A fixed seed makes the draws the same on each run. The test checks the rules of the draw and
  // not the exact sequence.
  SeededCatalogue() : Catalogue(7) {}
};

TEST_F(SeededCatalogue, AfterTheWholeCatalogueWasWonTheRandomizerDrawsEveryPosition) {
  BuildCatalogue("catalogue_3.json", /*randomizer=*/true);
  EXPECT_EQ(Win(), "Level 1");
  EXPECT_EQ(Win(), "Level 2");
  EXPECT_FALSE(Statistics::AllLevelsCompleted());
  EXPECT_EQ(Win(), "Level 3");
  EXPECT_TRUE(Statistics::AllLevelsCompleted());

  // The third win already drew; each cycle of draws hands out every position once.
  std::vector<int> draws = {Statistics::CurrentLevelNumber()};
  // Five more wins make six draws with the one above, which is two full cycles of three.
  for (int i = 0; i < 5; ++i) {
    const std::string played = Win();
    // Positions count from 0 and level names from 1, so a draw of 2 is played as "Level 3".
    EXPECT_EQ(played, "Level " + std::to_string(draws.back() + 1)) << "the drawn position is the one played next";
    draws.push_back(Statistics::CurrentLevelNumber());
    EXPECT_TRUE(Statistics::AllLevelsCompleted());
  }
  EXPECT_THAT(std::vector<int>(draws.begin(), draws.begin() + 3), UnorderedElementsAre(0, 1, 2));
  EXPECT_THAT(std::vector<int>(draws.begin() + 3, draws.end()), UnorderedElementsAre(0, 1, 2));
  // draws[2] ends the first cycle and draws[3] opens the second; if they were equal, the same
  // level would be played twice in a row.
  EXPECT_NE(draws[3], draws[2]) << "a cycle does not start with the value that ended the last one";
  // Starts at 1 and rises with the three wins of the first pass and the five in the loop: 1 + 3 +
  // 5 = 9.
  EXPECT_EQ(Statistics::PlayerLevel(), 9);
}

// With a single entry the rule against repeating the last draw cannot be met, so the randomizer
// must still give position 0, just as the plain order does.
TEST_F(Catalogue, ACatalogueOfOneReplaysItsOnlyEntry) {
  for (const bool randomizer : {false, true}) {
    SCOPED_TRACE(randomizer);
    if (manager) {  // a fresh install and a fresh game scene
      manager->UnloadLevel(false);
      // Destruction takes effect at the end of the frame, hence the step below. The next manager
      // finds its level parent by the path "Game/Level Parent", which an old Game object would
      // share.
      world.Destroy(manager->gameObject());
      world.StepFrame();
    }
    // Without this the completed flag from the first round would still be set, and the check in
    // the second would prove nothing.
    world.Prefs().DeleteAll();
    BuildCatalogue("catalogue_1.json", randomizer);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Win(), "Level 1");
      EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
      EXPECT_TRUE(Statistics::AllLevelsCompleted());
    }
  }
}

TEST_F(Catalogue, ALossKeepsThePositionAndTheHint) {
  BuildCatalogue("catalogue_3.json");
  // Writes the raw key, so the test also notices if Statistics stops reading the position under
  // this name.
  world.Prefs().SetInt("CurrentLevelNumber", 1);
  EXPECT_EQ(LoadAndStart(), "Level 2");
  TapChild("Lose");
  EXPECT_THAT(events, ElementsAre("loaded Level 2", "not passed"));
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 1);
  EXPECT_EQ(Statistics::PlayerLevel(), 1);
  EXPECT_TRUE(Child("Hint").ActiveSelf());

  // Neither sample object reacts any more.
  TapChild("Win");
  TapChild("Lose");
  EXPECT_THAT(events, ElementsAre("loaded Level 2", "not passed"));

  // The restart plays the same level again.
  EXPECT_EQ(LoadAndStart(), "Level 2");
}

TEST_F(Catalogue, AWinThroughTheSampleObjectHidesTheHint) {
  BuildCatalogue("catalogue_3.json");
  Win();
  EXPECT_FALSE(Child("Hint").ActiveSelf());
  TapChild("Lose");
  EXPECT_THAT(events, ElementsAre("loaded Level 1", "completed"));
}

// A level keeps raising after its outcome (more frights, the ghost caught after the win): only the first outcome of
// each level counts.
TEST_F(Catalogue, OnlyTheFirstOutcomeOfEachLevelIsRelayed) {
  BuildCatalogue("catalogue_3.json");
  Win();
  // Raises the level's own events directly, past the sample objects, which no longer react after
  // an outcome. That leaves the manager as the one that has to drop the repeats.
  manager->CurrentLevel()->OnLevelCompleted.Raise();
  manager->CurrentLevel()->OnLevelLosing.Raise();
  EXPECT_THAT(events, ElementsAre("loaded Level 1", "completed"));
  EXPECT_EQ(Statistics::PlayerLevel(), 2);

  // Loading the next level lets one outcome through again. This time the loss comes first, so the
  // completion after it must not count and the player level stays at 2.
  events.clear();
  EXPECT_EQ(LoadAndStart(), "Level 2");
  manager->CurrentLevel()->OnLevelLosing.Raise();
  manager->CurrentLevel()->OnLevelCompleted.Raise();
  EXPECT_THAT(events, ElementsAre("loaded Level 2", "not passed"));
  EXPECT_EQ(Statistics::PlayerLevel(), 2);
}

TEST_F(Catalogue, SampleObjectsWaitForTheTapToPlay) {
  BuildCatalogue("catalogue_3.json");
  manager->LoadLevel();
  world.StepFrame();
  // StartGameProcess has not been called, so the level is loaded but not yet in play.
  TapChild("Win");
  EXPECT_THAT(events, ElementsAre("loaded Level 1"));
}

TEST_F(Catalogue, ADebugCatalogueAlwaysPlaysItsDebugLevelWhileWinsStillAdvance) {
  BuildCatalogue("catalogue_debug.json");
  for (int position = 1; position <= 4; ++position) {
    EXPECT_EQ(Win(), "Level 2");
    // The stored position walks 1, 2, 0, 1 while the level played stays the same.
    EXPECT_EQ(Statistics::CurrentLevelNumber(), position % 3);
  }
}

TEST_F(Catalogue, AStoredPositionOutsideTheCataloguePlaysTheFirstEntry) {
  BuildCatalogue("catalogue_3.json");
  // The last valid position is 2. The manager falls back to 0 with a warning, and the win then
  // advances from 0 and not from 5, which gives 1.
  world.Prefs().SetInt("CurrentLevelNumber", 5);
  EXPECT_EQ(Win(), "Level 1");
  EXPECT_THAT(log.Texts(engine::LogLevel::Warning),
              ElementsAre("LevelManager: the stored level position 5 is not in the catalogue of 3 levels; playing "
                          "position 0"));
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 1);
}

TEST_F(Catalogue, TheDeveloperPickLoadsAnEntryWithoutMovingThePosition) {
  BuildCatalogue("catalogue_3.json");
  // The argument is a position counted from 0, so 2 picks "Level 3".
  manager->LoadLevel(2);
  world.StepFrame();
  EXPECT_EQ(LevelName(), "Level 3");
  manager->CurrentLevel()->StartGameProcess();
  TapChild("Win");
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 1) << "the win advances from the stored position, 0";

  // One past the last position: the request is refused with an error, and the level already loaded
  // stays.
  manager->LoadLevel(3);
  EXPECT_THAT(log.Texts(engine::LogLevel::Error),
              testing::Contains("LevelManager: there is no level 3 in the catalogue of 3 levels"));
  EXPECT_EQ(LevelName(), "Level 3");
}

TEST_F(Catalogue, LoadingReplacesTheLevelAndItsCamera) {
  BuildCatalogue("catalogue_3.json");
  manager->LoadLevel();
  world.StepFrame();
  // A Ref turns false once its object is gone, so the test can watch the level and its camera go
  // at different moments; a raw pointer would dangle.
  engine::Ref<Level> first = manager->CurrentLevel();
  engine::Ref<engine::Camera> firstCamera = engine::Camera::Main(world);

  manager->LoadLevel(1);
  EXPECT_FALSE(firstCamera) << "the departing level's camera goes at once";
  // Had the old camera lasted until the end of the frame like its level, two cameras would exist
  // here and Main could answer with the wrong one.
  EXPECT_EQ(engine::Camera::Main(world)->gameObject().transform().Parent()->gameObject().Name(), "Level 2");
  EXPECT_TRUE(first) << "the level itself goes at the end of the frame";
  world.StepFrame();
  EXPECT_FALSE(first);
  EXPECT_EQ(world.FindObjectsOfType<Level>().size(), 1u);
}

TEST_F(Catalogue, ItsStartTellsAnalyticsTheCatalogueSizeAndTheRandomizer) {
  for (const bool randomizer : {true, false}) {
    // Both values are first set to something the manager must not leave there, so the checks
    // cannot pass on what an earlier round wrote.
    MyAnalyticsManager::_totalUniqueLevelsCount = 2147483647;
    MyAnalyticsManager::_levelRandomizer = !randomizer;
    BuildCatalogue("catalogue_3.json", randomizer);
    world.StepFrame();
    EXPECT_EQ(MyAnalyticsManager::_totalUniqueLevelsCount, 3);
    EXPECT_EQ(MyAnalyticsManager::_levelRandomizer, randomizer);
  }
  // These are static and outlive the test, so they must not carry this catalogue's values into the
  // tests that follow.
  MyAnalyticsManager::_totalUniqueLevelsCount = 2147483647;
  MyAnalyticsManager::_levelRandomizer = true;
}

// --- the catalogue file -----------------------------------------------------------------------------------------

TEST_F(GameFlowTest, ACatalogueFileListsItsLevelTemplatesInOrder) {
  auto loaded = world.Assets().Load<LevelContainer>("game_flow/catalogue_debug.json");
  ASSERT_TRUE(loaded) << loaded.Error().Text();
  const LevelContainer& catalogue = **loaded;
  EXPECT_TRUE(catalogue.IsDebug());
  // Compares addresses: loading the same path again must give the very template the catalogue
  // holds, not a second copy.
  EXPECT_EQ(catalogue.DebugLevel().get(), world.Assets().LoadTemplate("game_flow/levels/two.json")->get());
  ASSERT_EQ(catalogue.Levels().size(), 3u);
  EXPECT_EQ(catalogue.Levels()[2].get(), world.Assets().LoadTemplate("game_flow/levels/three.json")->get());
}

TEST_F(GameFlowTest, EveryMistakeOfACatalogueFileIsNamed) {
  world.Assets().AddFile("plain.json", R"({"root": {"name": "Plain"}})");
  struct Case {
    const char* file;
    std::vector<std::string> errors;
  };
  // Each row lists the messages expected, in order. Reading goes on after a bad element, so the
  // third file yields three errors in one load, each with its index in the list counted from 0.
  const Case cases[] = {
      {R"({"isDebug": "yes", "level": []})",
       {"bad.json: isDebug: expected a bool, got \"yes\"",
        "bad.json: unknown key \"level\" (expected \"isDebug\", \"debugLevel\" or \"levels\")"}},
      {R"({"levels": "game_flow/levels/one.json"})",
       {"bad.json: levels: expected a list, got \"game_flow/levels/one.json\""}},
      {R"({"levels": ["game_flow/levels/one.json", 3, "plain.json", "missing.json"]})",
       {"bad.json: levels[1]: expected a level template path, got 3",
        "bad.json: levels[2]: \"plain.json\" has no Level on its root object",
        "bad.json: levels[3]: cannot load \"missing.json\": "}},
      {R"({"isDebug": true, "levels": ["game_flow/levels/one.json"]})",
       {"bad.json: isDebug is true but debugLevel is not set"}},
      {R"([1, 2])", {"bad.json: expected an object, got [1,2]"}},
      {R"({"levels": [)", {"bad.json: malformed JSON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new database for each case, so none meets a bad.json kept from the one before. It shares
    // the root directory, since some cases name real level files.
    engine::AssetDatabase assets(world.Assets().Root());
    assets.AddFile("plain.json", R"({"root": {"name": "Plain"}})");
    assets.AddFile("bad.json", c.file);
    auto loaded = assets.Load<LevelContainer>("bad.json");
    ASSERT_FALSE(loaded);
    // Catches surplus errors, and must stop the test on a mismatch because the loop indexes
    // messages by the expected count.
    ASSERT_EQ(loaded.Error().messages.size(), c.errors.size()) << loaded.Error().Text();
    for (size_t i = 0; i < c.errors.size(); ++i) EXPECT_THAT(loaded.Error().messages[i], HasSubstr(c.errors[i]));
  }
}

TEST_F(GameFlowTest, ASceneThatNamesABrokenCatalogueIsRefused) {
  world.Assets().AddFile("broken.json", R"({"levels": ["nowhere.json"]})");
  auto parsed = world.Assets().ParseTemplate(
      R"({"root": {"name": "Game", "components": [{"type": "LevelManager", "fields": {"levelContainer": "broken.json"}}]}})",
      "game.json");
  ASSERT_FALSE(parsed);
  // The errors nest: scene file, object and field come first, then the catalogue, then the index
  // in its list, so the text leads from the scene down to the file that is absent.
  EXPECT_THAT(parsed.Error().Text(),
              HasSubstr("game.json: Game: LevelManager.levelContainer: cannot load \"broken.json\": broken.json: "
                        "levels[0]: cannot load \"nowhere.json\""));
}

}  // namespace
