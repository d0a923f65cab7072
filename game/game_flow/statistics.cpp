/*
 * Reads and writes three integers in the current world's preference store. The single setters go
 * through WriteAndFlush and save after each value, while SetProgression sets all its values first
 * and saves once at the end.
 */
#include "game/game_flow/statistics.hpp"

#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/core/constants.hpp"

namespace {

// Looked up on every call instead of being kept, so the functions follow whichever world is
// current.
engine::PreferenceStore& Store() {
  return engine::World::Current().Prefs();
}

void WriteAndFlush(const char* key, int value) {
  Store().SetInt(key, value);
  Store().Save();
}

}  // namespace

int Statistics::PlayerLevel() {
  return Store().GetInt(Constants::Keys::PLAYER_LEVEL, 1);
}
void Statistics::SetPlayerLevel(int value) {
  WriteAndFlush(Constants::Keys::PLAYER_LEVEL, value);
}

int Statistics::CurrentLevelNumber() {
  return Store().GetInt(Constants::Keys::CURRENT_LEVEL_NUMBER, 0);
}
void Statistics::SetCurrentLevelNumber(int value) {
  WriteAndFlush(Constants::Keys::CURRENT_LEVEL_NUMBER, value);
}

bool Statistics::AllLevelsCompleted() {
  return Store().GetInt(Constants::Keys::ALL_LEVELS_COMPLETED, 0) == 1;
}
void Statistics::SetAllLevelsCompleted(bool value) {
  WriteAndFlush(Constants::Keys::ALL_LEVELS_COMPLETED, value ? 1 : 0);
}

void Statistics::ReserveKeys() {
  Store().Reserve(
      {Constants::Keys::PLAYER_LEVEL, Constants::Keys::CURRENT_LEVEL_NUMBER, Constants::Keys::ALL_LEVELS_COMPLETED});
}

void Statistics::SetProgression(int playerLevel, int currentLevelNumber, bool allLevelsCompleted) {
  Store().SetInt(Constants::Keys::PLAYER_LEVEL, playerLevel);
  Store().SetInt(Constants::Keys::CURRENT_LEVEL_NUMBER, currentLevelNumber);
  // This path can set the completion but not clear it; clearing takes
  // SetAllLevelsCompleted(false).
  if (allLevelsCompleted) Store().SetInt(Constants::Keys::ALL_LEVELS_COMPLETED, 1);
  Store().Save();
}
