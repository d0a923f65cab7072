/*
 * Checks how saved values, settings and statistics behave on top of the world's preference store:
 * their defaults, their stored keys, and when a value is loaded or written. The Settings and
 * Statistics calls are static and take no world, so each test creates its world first. The last
 * test goes through a real file and reads it back with a separate store.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/prefs/preference_store.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/data_value_savable.hpp"
#include "game/core/settings.hpp"
#include "game/game_flow/statistics.hpp"

namespace {

TEST(SavedValues, FreshInstallReadsZeroMoneyAndVibrationOn) {
  engine::SteppingWorld world;
  IntDataValueSavable money("MoneyDataKey");
  EXPECT_EQ(money.Value(), 0);
  EXPECT_TRUE(Settings::VibrationEnabled());
  EXPECT_EQ(Statistics::PlayerLevel(), 1);
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
  EXPECT_FALSE(Statistics::AllLevelsCompleted());
}

TEST(SavedValues, StoredSwitchesReadTrueOnlyForOne) {
  engine::SteppingWorld world;
  // The store changes under the getters on each pass, so they must read it afresh. Ending with 1
  // leaves vibration on, which makes switching it off below a real change.
  for (int stored : {0, 2, -1, 1}) {
    world.Prefs().SetInt("Vibration", stored);
    world.Prefs().SetInt("AllLevelsCompleted", stored);
    EXPECT_EQ(Settings::VibrationEnabled(), stored == 1) << stored;
    EXPECT_EQ(Statistics::AllLevelsCompleted(), stored == 1) << stored;
  }
  Settings::SetVibrationEnabled(false);
  // The fallback 7 shows that a 0 was really stored; a missing key would give 7.
  EXPECT_EQ(world.Prefs().GetInt("Vibration", 7), 0);
}

TEST(SavedValues, SaveBeforeAnyReadKeepsTheStoredValue) {
  engine::SteppingWorld world;
  world.Prefs().SetInt("DataValue MoneyDataKey", 120);
  IntDataValueSavable money("MoneyDataKey");
  // Nothing has been loaded yet, so writing the savable's initial value here would wipe out the
  // player's 120.
  money.Save();
  EXPECT_EQ(world.Prefs().GetInt("DataValue MoneyDataKey", 0), 120);
}

TEST(SavedValues, WriteBeforeFirstReadIsReplacedByTheLoad) {
  engine::SteppingWorld world;
  world.Prefs().SetString("DataValue Name", "stored");
  StringDataValueSavable name("Name");
  std::vector<std::string> changes;
  name.OnChangeValue.Subscribe(engine::Event<std::string>::Handler([&](std::string v) { changes.push_back(v); }));
  name.SetValue("written");
  // The first read loads from the store and replaces the earlier write. The load raises no change
  // event, so only "written" is recorded.
  EXPECT_EQ(name.Value(), "stored");
  EXPECT_EQ(changes, std::vector<std::string>{"written"});

  FloatDataValueSavable ratio("Ratio");
  ratio.SetValue(0.5f);  // no subscriber: silent
  EXPECT_FLOAT_EQ(ratio.Value(), 0.0f);
  // The read above has done the load, so from here on a written value stays and can be saved.
  ratio.SetValue(0.25f);
  ratio.Save();
  EXPECT_FLOAT_EQ(world.Prefs().GetFloat("DataValue Ratio", 0), 0.25f);
}

TEST(SavedValues, ProgressionSettersFlushToDisk) {
  // The process id keeps test runs at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("spook_stats_" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(path);
  {
    engine::SteppingWorld world(engine::WorldOptions{.prefsPath = path});
    Statistics::SetPlayerLevel(4);
    Statistics::SetCurrentLevelNumber(3);
    Statistics::SetAllLevelsCompleted(true);
  }
  // A new store sees only what reached the file, and the fallback 0 differs from each expected
  // value.
  engine::PreferenceStore reread(path);
  EXPECT_EQ(reread.GetInt("Level", 0), 4);
  EXPECT_EQ(reread.GetInt("CurrentLevelNumber", 0), 3);
  EXPECT_EQ(reread.GetInt("AllLevelsCompleted", 0), 1);
  std::filesystem::remove(path);
}

}  // namespace
