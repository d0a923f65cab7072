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

  // The progression after a win, written by one save (one atomic replace of the file), so that a crash cannot keep
  // the new level number with the old position: the level number, the position, and, when `allLevelsCompleted`, the
  // completion (false leaves the stored value alone).
  static void SetProgression(int playerLevel, int currentLevelNumber, bool allLevelsCompleted);
  // Makes the store ready for the progression keys without storing any, so that the first win stores them without
  // allocating.
  static void ReserveKeys();
};
