/*
 * Follows sessions and levels through the analytics facade and compares the counters in the
 * preferences, the full text of the log lines and the calls that reach the adapter. Stored
 * counters are seeded before BuildManager, because the manager picks them up as it comes to life;
 * the catalogue size and the randomizer flag are set afterwards, just before LevelStart. The level
 * number grows with distinct level starts, while the total grows with every start, restarts
 * included. Log lines are matched exactly, so a change of wording or field order breaks these
 * tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/prefs/preference_store.hpp"
#include "tests/game/publisher_test_support.hpp"

namespace {

using publisher_test::Json;
using publisher_test::PublisherTest;
using publisher_test::RecordingAdapter;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Analytics : public PublisherTest {
 protected:
  // The analytics manager, the level timer and an adapter, as the game's persistent objects hold them.
  void BuildManager() {
    // The adapter attaches itself in Awake and has to be known by the time the manager sends its
    // session events, which the tests expect as its first entries.
    Build("Analytics", Json::array({{{"type", "PublisherTest.AnalyticsAdapter"}},
                                    {{"type", "MyAnalyticsManager"}},
                                    {{"type", "LevelLengthTimer"}}}));
    adapter = world.FindObjectOfType<RecordingAdapter>();
    world.StepFrame();
  }

  // Gives the newest info line, or an empty string when nothing was logged, since back() on an
  // empty vector is undefined.
  std::string LastInfo() {
    const auto texts = log.Texts(engine::LogLevel::Info);
    return texts.empty() ? "" : texts.back();
  }

  RecordingAdapter* adapter = nullptr;
};

TEST_F(Analytics, AFreshInstallReportsTheFirstSessionAndLevelZero) {
  BuildManager();
  EXPECT_THAT(adapter->received, ElementsAre("session_first", "session_start"));
  EXPECT_EQ(world.Prefs().GetInt("Analytics_SessionCounter"), 1);

  // No catalogue has started: every level counts as the first pass.
  MyAnalyticsManager::LevelStart("0", "default", "easy");
  // ResetStatics leaves the catalogue size at the largest int, so level 1 is far inside the first
  // pass: levelLoop is 1 and levelRandom is False although the randomizer flag is on.
  EXPECT_EQ(LastInfo(),
            "Analytics - LevelStart: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 levelLoop: 1 levelDiff: easy "
            "levelRandom: False");
  EXPECT_EQ(world.Prefs().GetInt("Analytics_TotalLevelStartCounter"), 1);
  EXPECT_EQ(world.Prefs().GetInt("Analytics_LevelIncrementalNumber"), 1);
  EXPECT_EQ(world.Prefs().GetString("Analytics_LevelPreviousNumber"), "0");
}

// The stored 4 marks the install as used: session_first is left out and the counter moves on to 5.
TEST_F(Analytics, ALaterSessionOnlyStartsASession) {
  world.Prefs().SetInt("Analytics_SessionCounter", 4);
  BuildManager();
  EXPECT_THAT(adapter->received, ElementsAre("session_start"));
  EXPECT_EQ(world.Prefs().GetInt("Analytics_SessionCounter"), 5);
}

TEST_F(Analytics, PassesThroughTheCatalogueAndRandomRepeatsAreCountedFromDistinctStarts) {
  struct Case {
    int distinctBefore;  // distinct levels started before this one
    bool randomizer;
    const char* line;
  };
  // With 10 levels the expected loop equals currentLevel / 10 + 1 in whole numbers: 21 gives 3,
  // while 10 and 11 both give 2. Random needs the flag and a number above 10, so the tenth
  // distinct start is already in loop 2 but not yet random.
  const Case cases[] = {
      {20, true,
       "Analytics - LevelStart: currentLevel: 21 levelName: 7 totalLevelsPlayed: 31 levelLoop: 3 levelDiff: easy "
       "levelRandom: True"},
      {20, false,
       "Analytics - LevelStart: currentLevel: 21 levelName: 7 totalLevelsPlayed: 31 levelLoop: 3 levelDiff: easy "
       "levelRandom: False"},
      {9, true,
       "Analytics - LevelStart: currentLevel: 10 levelName: 7 totalLevelsPlayed: 31 levelLoop: 2 levelDiff: easy "
       "levelRandom: False"},
      {10, true,
       "Analytics - LevelStart: currentLevel: 11 levelName: 7 totalLevelsPlayed: 31 levelLoop: 2 levelDiff: easy "
       "levelRandom: True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The objects of earlier cases stay in the world, so the static pointers to them and the
    // counters they left must be dropped before the next manager is built.
    PublisherTestAccess::ResetStatics();
    world.Prefs().SetInt("Analytics_LevelIncrementalNumber", c.distinctBefore);
    world.Prefs().SetInt("Analytics_TotalLevelStartCounter", 30);
    // A previous level other than "7" makes this a distinct start, so 20 becomes 21; the total
    // goes from 30 to 31 in every case.
    world.Prefs().SetString("Analytics_LevelPreviousNumber", "6");
    BuildManager();
    MyAnalyticsManager::_totalUniqueLevelsCount = 10;
    MyAnalyticsManager::_levelRandomizer = c.randomizer;
    MyAnalyticsManager::LevelStart("7", "default", "easy");
    EXPECT_EQ(LastInfo(), c.line);
  }
}

// A size of zero can't be divided by, so the level stays in loop 1 and is not random even at
// number 21 with the randomizer flag on.
TEST_F(Analytics, ACatalogueWithoutEntriesCountsAsNoCatalogue) {
  world.Prefs().SetInt("Analytics_LevelIncrementalNumber", 20);
  BuildManager();
  MyAnalyticsManager::_totalUniqueLevelsCount = 0;  // a debug catalogue that lists only its debug level
  MyAnalyticsManager::LevelStart("0", "default", "easy");
  EXPECT_EQ(LastInfo(),
            "Analytics - LevelStart: currentLevel: 21 levelName: 0 totalLevelsPlayed: 1 levelLoop: 1 levelDiff: easy "
            "levelRandom: False");
}

TEST_F(Analytics, CountersStoredAtTheLargestIntStayThereInsteadOfWrapping) {
  constexpr int kMax = 2147483647;
  for (const char* key :
       {"Analytics_SessionCounter", "Analytics_TotalLevelStartCounter", "Analytics_LevelIncrementalNumber"})
    world.Prefs().SetInt(key, kMax);
  BuildManager();
  EXPECT_EQ(world.Prefs().GetInt("Analytics_SessionCounter"), kMax);
  // Dividing the largest int by 1 leaves it as it is, and the one added for the pass would
  // overflow, so levelLoop has to stop at the limit like the stored counters.
  MyAnalyticsManager::_totalUniqueLevelsCount = 1;  // so the pass through the catalogue is as large as it gets
  MyAnalyticsManager::LevelStart("7", "default", "easy");
  EXPECT_EQ(LastInfo(),
            "Analytics - LevelStart: currentLevel: 2147483647 levelName: 7 totalLevelsPlayed: 2147483647 "
            "levelLoop: 2147483647 levelDiff: easy levelRandom: True");
  EXPECT_EQ(world.Prefs().GetInt("Analytics_TotalLevelStartCounter"), kMax);
  EXPECT_EQ(world.Prefs().GetInt("Analytics_LevelIncrementalNumber"), kMax);
}

TEST_F(Analytics, ARestartPlaysTheSameLevelAndIsReportedAsSuch) {
  BuildManager();
  MyAnalyticsManager::LevelStart("4", "default", "easy");
  world.StepSeconds(2.5);
  MyAnalyticsManager::LevelRestart(false);
  // The restart is reported first and then ends the running attempt as a failure, which is why its
  // result reads "restart"; 2.5 s are cut to 2.
  MyAnalyticsManager::LevelFailed(0, 0);
  EXPECT_EQ(LastInfo(),
            "Analytics - LevelFailed: currentLevel: 1 levelName: 4 totalLevelsPlayed: 1 levelDiff: easy levelLoop: 1 "
            "levelRandom: False score: 0 time: 2 progress: 0Result: restart");

  // The same name again leaves currentLevel at 1 and raises only the total to 2. It also clears
  // the restart mark and the time, so the next failure reads "lose" after 0 s.
  MyAnalyticsManager::LevelStart("4", "default", "easy");
  EXPECT_EQ(LastInfo(),
            "Analytics - LevelStart: currentLevel: 1 levelName: 4 totalLevelsPlayed: 2 levelLoop: 1 levelDiff: easy "
            "levelRandom: False");
  MyAnalyticsManager::LevelFailed(0, 0);
  EXPECT_EQ(LastInfo(),
            "Analytics - LevelFailed: currentLevel: 1 levelName: 4 totalLevelsPlayed: 2 levelDiff: easy levelLoop: 1 "
            "levelRandom: False score: 0 time: 0 progress: 0Result: lose");
  // Both failures reach the adapter, the one caused by the restart as well.
  EXPECT_THAT(adapter->received, ElementsAre("session_first", "session_start", "restart 1", "failed 1", "failed 1"));
}

TEST_F(Analytics, AWinIsTimedInWholeSecondsFromTheLevelStart) {
  BuildManager();
  MyAnalyticsManager::LevelStart("0", "default", "easy");
  world.StepSeconds(3.5);
  MyAnalyticsManager::LevelWin(0);
  EXPECT_EQ(LastInfo(),
            "Analytics - LevelWin: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 score: 0 time: 3 progress: 100 "
            "levelDiff: easy");
  // A timer still running would show 5 here, from 3.5 + 2 = 5.5 s.
  world.StepSeconds(2);
  EXPECT_EQ(LevelLengthTimer::Value, 3) << "the timer stops at the finish";
  EXPECT_THAT(adapter->received, ElementsAre("session_first", "session_start", "completed 1"));
}

// With no manager to load the stored total, the static keeps its starting value of 1 and the first
// start reports 2, where the same start with a manager reports 1. The time stays 0 because no
// timer component runs.
TEST_F(Analytics, WithoutAdapterOrManagerTheLevelCallsStillCountAndLog) {
  MyAnalyticsManager::LevelStart("0", "default", "easy");
  MyAnalyticsManager::LevelWin(0);
  EXPECT_THAT(log.Texts(engine::LogLevel::Info),
              ElementsAre("Analytics - LevelStart: currentLevel: 1 levelName: 0 totalLevelsPlayed: 2 levelLoop: 1 "
                          "levelDiff: easy levelRandom: False",
                          "Analytics - LevelWin: currentLevel: 1 levelName: 0 totalLevelsPlayed: 2 score: 0 time: 0 "
                          "progress: 100 levelDiff: easy"));
  EXPECT_THAT(log.Texts(engine::LogLevel::Error), IsEmpty());
}

}  // namespace
