#pragma once

// The persisted progression. Every setter writes its key and flushes the store to disk at once.
class Statistics {
 public:
  // The level number shown to the player ("Level", default 1).
  static int PlayerLevel();
  static void SetPlayerLevel(int value);
  // The catalogue position to load ("CurrentLevelNumber", default 0).
  static int CurrentLevelNumber();
  static void SetCurrentLevelNumber(int value);
  // Whether the last catalogue entry has been won once ("AllLevelsCompleted", 1 or 0, default 0; any stored value
  // other than 1 reads false).
  static bool AllLevelsCompleted();
  static void SetAllLevelsCompleted(bool value);
};
