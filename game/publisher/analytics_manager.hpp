#pragma once

#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "game/publisher/analytics_adapter.hpp"

// The analytics facade: keeps the level counters in the preference store, logs one line per level event and hands
// the events to the attached analytics adapters (none is built; the events then go nowhere). Level calls are static
// and work without a manager in the scene; the manager component loads the counters and reports the session.
//
// Counters are static and outlive scene reloads. Preference keys: "Analytics_SessionCounter",
// "Analytics_TotalLevelStartCounter", "Analytics_LevelIncrementalNumber" (ints), "Analytics_LevelPreviousNumber"
// (string). Main thread only.
class MyAnalyticsManager : public engine::Behaviour {
 public:
  // Raised by LevelStart, and by LevelWin and LevelFailed (LevelLengthTimer times the level with them).
  static inline engine::Event<> OnLevelStart;
  static inline engine::Event<> OnLevelFinish;

  // Size of the level catalogue for counting passes through it; the catalogue sets it when it starts. The largest
  // int until then, so every level counts as the first pass; 0 or less counts the same.
  static inline int _totalUniqueLevelsCount = 2147483647;
  // Whether levels repeat at random once the catalogue is done; the catalogue sets it when it starts.
  static inline bool _levelRandomizer = true;

  // A level starts: `levelRealName` is the catalogue position as text ("0" for the first entry). Counts the start,
  // and a distinct level when the name differs from the previous start's; logs "Analytics - LevelStart: ...".
  static void LevelStart(const std::string& levelRealName, const std::string& levelType, const std::string& levelDiff);
  // The level in play was won; logs "Analytics - LevelWin: ..." with the level's length in seconds.
  static void LevelWin(int score);
  // The level in play was lost (or left by a restart); logs "Analytics - LevelFailed: ...".
  static void LevelFailed(int progress, int score);
  // The player restarts the level: the next failure report says "restart", and the next start is no random repeat.
  static void LevelRestart(bool gameScreen);

  // Reports of the ads facade, forwarded to the adapters.
  static void InterstitialShow(const std::string& placeName);
  static void InterstitialClosed(const std::string& placeName);
  static void RewardedShow(const std::string& placeName);
  static void RewardedClosed(const std::string& placeName, bool gotReward);
  static void BannerShow();
  static void BannerHide();
  static void InterstitialShowFeedback(bool available, const std::string& mediatorName);
  static void RewardedShowFeedback(bool available, const std::string& mediatorName);

  // An adapter (a component: anything else is ignored) receives every report from now on, until it is detached or its
  // object is destroyed. Attaching twice changes nothing.
  static void AttachAdapter(IAnalyticsAdapter& adapter);
  static void DetachAdapter(IAnalyticsAdapter& adapter);

 protected:
  // The first manager loads the counters and counts this application start; later ones do nothing.
  void Awake() override;
  // Sends "session_first" on the first application start ever, then "session_start".
  void Start() override;

 private:
  friend struct PublisherTestAccess;

  template <class Report>
  static void ForEachAdapter(Report report);

  static inline engine::Ref<MyAnalyticsManager> _instance;
  static inline int _totalLevelStartCounter = 1;
  static inline int _levelIncrementalNumber = 0;
  static inline std::string _levelCurrentName;
  static inline std::string _levelDifficulty;
  static inline std::string _levelPreviousNumber;
  static inline int _levelLoop = 1;
  static inline bool _levelRandom = false;
  static inline bool _isRestart = false;
  static inline std::string _levelType;
  static inline int _sessionCounter = 0;
  static inline std::vector<engine::Ref<IAnalyticsAdapter>> _adapters;
  bool _isGameStarted = false;
};
