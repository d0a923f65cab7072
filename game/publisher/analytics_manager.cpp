/*
 * Keeps the session and level counters in the preference store and passes level and ad reports on
 * to the attached adapters. Awake loads the saved counters and counts the session, and Start sends
 * the session events. LevelStart then moves the level counters, and the win, fail and restart
 * reports that follow read them, so it has to come first for each level. A level start itself is
 * logged and raised as an event but not sent to adapters; ad reports are passed through without
 * touching the counters.
 */
#include "game/publisher/analytics_manager.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/number_text.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/core/saturating.hpp"
#include "game/publisher/level_length_timer.hpp"

namespace {

// These keys name values saved on the player's device. Renaming one makes its counter start again
// from the default.
constexpr const char* kSessionCounterKey = "Analytics_SessionCounter";
constexpr const char* kTotalLevelStartCounterKey = "Analytics_TotalLevelStartCounter";
constexpr const char* kLevelIncrementalNumberKey = "Analytics_LevelIncrementalNumber";
constexpr const char* kLevelPreviousNumberKey = "Analytics_LevelPreviousNumber";

// Asks the current world on each call instead of keeping a reference, so a world must exist
// whenever a counter is read or written.
engine::PreferenceStore& Store() {
  return engine::World::Current().Prefs();
}

// Log lines spell booleans and numbers the way the analytics dashboards were set up to read them.
std::string Text(bool value) {
  return value ? "True" : "False";
}
std::string Text(int value) {
  return std::to_string(value);
}
// The shortest text that reads back as the same float: whole seconds print without a fraction ("12").
std::string Text(float value) {
  return engine::ShortestText(value);
}

}  // namespace

// Calls `report` for each living adapter. References to destroyed adapters are dropped from the
// list first, so they do not pile up. An adapter attached during the round is first told at the
// next report, while one detached during it may still get this one.
template <class Report>
void MyAnalyticsManager::ForEachAdapter(Report report) {
  std::erase_if(_adapters, [](const engine::Ref<IAnalyticsAdapter>& adapter) { return !adapter; });
  // A copy: an adapter may attach or detach others while it is told.
  const std::vector<engine::Ref<IAnalyticsAdapter>> adapters = _adapters;
  // Tested again although the list was just cleaned: an adapter told earlier in this round may
  // have destroyed a later one.
  for (const auto& adapter : adapters)
    if (adapter) report(*adapter);
}

void MyAnalyticsManager::AttachAdapter(IAnalyticsAdapter& adapter) {
  // Attaching the same adapter twice has no effect; otherwise it would get every report twice.
  if (std::find(_adapters.begin(), _adapters.end(), &adapter) == _adapters.end()) _adapters.emplace_back(&adapter);
}

void MyAnalyticsManager::DetachAdapter(IAnalyticsAdapter& adapter) {
  std::erase_if(_adapters, [&](const engine::Ref<IAnalyticsAdapter>& attached) { return attached == &adapter; });
}

void MyAnalyticsManager::Awake() {
  // Another manager created while `_instance` is set stops here, so the session is not counted
  // twice.
  if (_instance) return;
  _instance = this;
  _levelIncrementalNumber = Store().GetInt(kLevelIncrementalNumberKey, 0);
  _totalLevelStartCounter = Store().GetInt(kTotalLevelStartCounterKey, 0);
  _levelPreviousNumber = Store().GetString(kLevelPreviousNumberKey, "");
  // With nothing stored the count goes from 0 to 1, the value Start takes as the first session
  // ever; a stored 4 becomes 5.
  _sessionCounter = SaturatingIncrement(Store().GetInt(kSessionCounterKey, 0));
  Store().SetInt(kSessionCounterKey, _sessionCounter);
}

void MyAnalyticsManager::Start() {
  // Session events go out once; a later Start finds the flag set and sends nothing.
  if (_isGameStarted) return;
  if (_sessionCounter == 1) ForEachAdapter([](IAnalyticsAdapter& a) { a.SendEvent("session_first"); });
  ForEachAdapter([](IAnalyticsAdapter& a) { a.SendEvent("session_start"); });
  _isGameStarted = true;
}

void MyAnalyticsManager::LevelStart(const std::string& levelRealName, const std::string& levelType,
                                    const std::string& levelDiff) {
  // Kept because LevelWin and LevelFailed are not given the name or difficulty and log these.
  _levelCurrentName = levelRealName;
  _levelType = levelType;
  _levelDifficulty = levelDiff;

  _totalLevelStartCounter = SaturatingIncrement(_totalLevelStartCounter);
  Store().SetInt(kTotalLevelStartCounterKey, _totalLevelStartCounter);
  // A restart plays the same name again and is not a new level.
  if (levelRealName != _levelPreviousNumber) {
    // Only the last name is compared, and it is stored, so it also holds across sessions. From
    // fresh counters, starting levels A, A, B, A gives the level numbers 1, 1, 2, 3, while the
    // total of starts reaches 4.
    _levelPreviousNumber = levelRealName;
    Store().SetString(kLevelPreviousNumberKey, _levelPreviousNumber);
    _levelIncrementalNumber = SaturatingIncrement(_levelIncrementalNumber);
    Store().SetInt(kLevelIncrementalNumberKey, _levelIncrementalNumber);
  }
  // A catalogue without entries (a debug catalogue may list none) counts as no catalogue at all.
  const int catalogueSize = _totalUniqueLevelsCount > 0 ? _totalUniqueLevelsCount : std::numeric_limits<int>::max();
  // Integer division counts the full passes through the catalogue, and one is added so that the
  // first pass is 1. With 10 levels, number 7 gives 0 + 1 = 1 and number 25 gives 2 + 1 = 3.
  // Without a catalogue the huge divisor keeps the quotient at 0 and also avoids dividing by zero.
  _levelLoop = SaturatingIncrement(_levelIncrementalNumber / catalogueSize);
  // True only past the first pass and with the randomizer on: with 10 levels, number 10 is still
  // false and number 11 is true.
  _levelRandom = _levelRandomizer && _levelIncrementalNumber > catalogueSize;

  engine::Log::Info("Analytics - LevelStart: currentLevel: " + Text(_levelIncrementalNumber) +
                    " levelName: " + levelRealName + " totalLevelsPlayed: " + Text(_totalLevelStartCounter) +
                    " levelLoop: " + Text(_levelLoop) + " levelDiff: " + levelDiff +
                    " levelRandom: " + Text(_levelRandom));
  // Raised after the counters are updated and before the restart flag is cleared, so listeners run
  // with both in place.
  OnLevelStart.Raise();
  if (_isRestart) {
    // The flag set by LevelRestart lasts for one start. Clearing it here makes a later LevelFailed
    // log "lose" again, and that line then shows levelRandom as False for the replayed level.
    _isRestart = false;
    _levelRandom = false;
  }
}

void MyAnalyticsManager::LevelWin(int score) {
  // The time is read before OnLevelFinish is raised, so a listener that changes the timer cannot
  // alter the logged value.
  engine::Log::Info({"Analytics - LevelWin: currentLevel: ", Text(_levelIncrementalNumber), " levelName: ",
                     _levelCurrentName, " totalLevelsPlayed: ", Text(_totalLevelStartCounter), " score: ", Text(score),
                     " time: ", Text(LevelLengthTimer::Value), " progress: 100 levelDiff: ", _levelDifficulty});
  OnLevelFinish.Raise();
  ForEachAdapter([](IAnalyticsAdapter& a) { a.LevelCompleted(_levelIncrementalNumber); });
}

// Also covers a level left by restarting: when LevelRestart was called first, the line ends in
// "restart" instead of "lose". Adapters get LevelFailed in both cases, without the progress or
// score.
void MyAnalyticsManager::LevelFailed(int progress, int score) {
  engine::Log::Info("Analytics - LevelFailed: currentLevel: " + Text(_levelIncrementalNumber) +
                    " levelName: " + _levelCurrentName + " totalLevelsPlayed: " + Text(_totalLevelStartCounter) +
                    " levelDiff: " + _levelDifficulty + " levelLoop: " + Text(_levelLoop) + " levelRandom: " +
                    Text(_levelRandom) + " score: " + Text(score) + " time: " + Text(LevelLengthTimer::Value) +
                    " progress: " + Text(progress) + "Result: " + (_isRestart ? "restart" : "lose"));
  OnLevelFinish.Raise();
  ForEachAdapter([](IAnalyticsAdapter& a) { a.LevelFailed(_levelIncrementalNumber); });
}

void MyAnalyticsManager::LevelRestart(bool /*gameScreen*/) {
  // Changes no counter; the flag waits for the next LevelFailed line and LevelStart.
  _isRestart = true;
  ForEachAdapter([](IAnalyticsAdapter& a) { a.LevelRestart(_levelIncrementalNumber); });
}

void MyAnalyticsManager::InterstitialShow(const std::string& placeName) {
  // Capturing by reference is enough here and in the reports below, because ForEachAdapter calls
  // the lambda before it returns.
  ForEachAdapter([&](IAnalyticsAdapter& a) { a.AdShown(IAnalyticsAdapter::AdKind::Interstitial, placeName); });
}

void MyAnalyticsManager::InterstitialClosed(const std::string& placeName) {
  // An interstitial earns nothing, so the reward argument is fixed to false.
  ForEachAdapter([&](IAnalyticsAdapter& a) { a.AdClosed(IAnalyticsAdapter::AdKind::Interstitial, placeName, false); });
}

void MyAnalyticsManager::RewardedShow(const std::string& placeName) {
  ForEachAdapter([&](IAnalyticsAdapter& a) { a.AdShown(IAnalyticsAdapter::AdKind::Rewarded, placeName); });
}

void MyAnalyticsManager::RewardedClosed(const std::string& placeName, bool gotReward) {
  ForEachAdapter([&](IAnalyticsAdapter& a) { a.AdClosed(IAnalyticsAdapter::AdKind::Rewarded, placeName, gotReward); });
}

void MyAnalyticsManager::BannerShow() {
  ForEachAdapter([](IAnalyticsAdapter& a) { a.AdShown(IAnalyticsAdapter::AdKind::Banner, ""); });
}

void MyAnalyticsManager::BannerHide() {
  // Hiding has no report of its own; adapters see it as a banner that closed.
  ForEachAdapter([](IAnalyticsAdapter& a) { a.AdClosed(IAnalyticsAdapter::AdKind::Banner, "", false); });
}

// Tells adapters whether an ad was available, not that one was shown; AdShown is sent separately
// by InterstitialShow.
void MyAnalyticsManager::InterstitialShowFeedback(bool available, const std::string& mediatorName) {
  ForEachAdapter([&](IAnalyticsAdapter& a) {
    a.AdAvailability(IAnalyticsAdapter::AdKind::Interstitial, available, mediatorName);
  });
}

void MyAnalyticsManager::RewardedShowFeedback(bool available, const std::string& mediatorName) {
  ForEachAdapter(
      [&](IAnalyticsAdapter& a) { a.AdAvailability(IAnalyticsAdapter::AdKind::Rewarded, available, mediatorName); });
}
