/*
 * Gives the publisher tests a clean start and a way to watch the results. PublisherTest resets the
 * facades' statics before and after each test, registers the recording adapter under a type name
 * and builds objects from JSON that can use that name. Once built, the adapter attaches itself to
 * the analytics facade and turns each call into one line of text, so a test can compare a whole
 * sequence at once.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/type_registry.hpp"
#include "game/publisher/ads_manager.hpp"
#include "game/publisher/analytics_adapter.hpp"
#include "game/publisher/analytics_manager.hpp"
#include "game/publisher/level_length_timer.hpp"
#include "game/publisher/rate_us_manager.hpp"
#include "tests/game/support/game_test_world.hpp"

// The facades keep their state in statics for the whole run, as the game needs across scene reloads; each test
// starts from the state of a fresh application.
struct PublisherTestAccess {
  // A static added to one of these facades needs a line here too, or its value leaks from one test
  // into the next.
  static void ResetStatics() {
    // The pointer is only forgotten, not deleted: the component belongs to the world.
    MyAdsManager::_instance = nullptr;
    MyAdsManager::_isInterstitialLoaded = false;
    MyAdsManager::_isRewardedLoaded = false;
    MyAdsManager::_interstitialClosed = nullptr;
    MyAdsManager::_rewardedClosed = nullptr;
    MyAdsManager::_isShowingAds = false;
    MyAdsManager::_interstitialTimerOver = false;
    MyAdsManager::_gotReward = false;
    MyAdsManager::_rewardedClicked = false;
    MyAdsManager::_rewardedPlaceName.clear();
    MyAdsManager::_interstitialPlaceName.clear();
    MyAdsManager::BannerShowAction.Clear();
    MyAdsManager::BannerHideAction.Clear();
    MyAdsManager::InterstitialShowAction.Clear();
    MyAdsManager::RewardedShowAction.Clear();
    MyAdsManager::OnRewardedLoaded.Clear();

    MyAnalyticsManager::_instance = nullptr;
    // Starts at 1, not 0, so a level started without a manager reports a total of 2.
    MyAnalyticsManager::_totalLevelStartCounter = 1;
    // Stands for no catalogue: with the largest int as its size, every level falls in the first
    // pass.
    MyAnalyticsManager::_totalUniqueLevelsCount = 2147483647;
    MyAnalyticsManager::_levelIncrementalNumber = 0;
    MyAnalyticsManager::_levelCurrentName.clear();
    MyAnalyticsManager::_levelDifficulty.clear();
    MyAnalyticsManager::_levelRandomizer = true;
    MyAnalyticsManager::_levelPreviousNumber.clear();
    MyAnalyticsManager::_levelLoop = 1;
    MyAnalyticsManager::_levelRandom = false;
    MyAnalyticsManager::_isRestart = false;
    MyAnalyticsManager::_levelType.clear();
    MyAnalyticsManager::_sessionCounter = 0;
    MyAnalyticsManager::_adapters.clear();
    MyAnalyticsManager::OnLevelStart.Clear();
    MyAnalyticsManager::OnLevelFinish.Clear();

    LevelLengthTimer::Value = 0;
    RateUsManager::_numberOfSessions = 0;
  }
};

namespace publisher_test {

using game_test::Json;

// An analytics service stand-in: it attaches itself as adapters do and writes down what reaches it.
class RecordingAdapter : public engine::Behaviour, public IAnalyticsAdapter {
 public:
  // All kinds of calls share this one list, which keeps their order relative to each other.
  std::vector<std::string> received;

  void SendEvent(const std::string& eventName) override { received.push_back(eventName); }
  void LevelCompleted(int levelNumber) override { received.push_back("completed " + std::to_string(levelNumber)); }
  void LevelFailed(int levelNumber) override { received.push_back("failed " + std::to_string(levelNumber)); }
  void LevelRestart(int levelNumber) override { received.push_back("restart " + std::to_string(levelNumber)); }
  void AdShown(AdKind kind, const std::string& placement) override {
    received.push_back("shown " + Name(kind) + " " + placement);
  }
  // The kind comes first and the outcome last, so a rewarded video at "x2" that paid out reads
  // "closed rewarded x2 rewarded".
  void AdClosed(AdKind kind, const std::string& placement, bool rewarded) override {
    received.push_back("closed " + Name(kind) + " " + placement + (rewarded ? " rewarded" : ""));
  }

 protected:
  // Nothing here detaches the adapter again; ResetStatics empties the list of adapters instead.
  void Awake() override { MyAnalyticsManager::AttachAdapter(*this); }

 private:
  static std::string Name(AdKind kind) {
    switch (kind) {
      case AdKind::Interstitial:
        return "interstitial";
      case AdKind::Rewarded:
        return "rewarded";
      case AdKind::Banner:
        return "banner";
    }
    // Reached only by a value outside the three kinds. Without a default case, compilers can warn
    // when a new kind is not handled.
    return "";
  }
};

// The publisher's facades from a fresh application's state, with RecordingAdapter known as
// "PublisherTest.AnalyticsAdapter", and scenes built from JSON objects.
class PublisherTest : public game_test::GameWorldTest {
 protected:
  PublisherTest() {
    PublisherTestAccess::ResetStatics();
    // Has to happen before the first Build, which looks the component up by this name.
    engine::TypeRegistry::Global().Register<RecordingAdapter>("PublisherTest.AnalyticsAdapter");
  }
  // Runs while the base class still holds the world, so the facades have let go of components and
  // handlers before the objects are destroyed.
  ~PublisherTest() override { PublisherTestAccess::ResetStatics(); }

  // Builds one object with the given components ({"type", "fields"} objects).
  engine::GameObject& Build(const std::string& name, Json components) {
    // The qualified name is needed because this Build hides the one of the base class.
    return GameWorldTest::Build({{"name", name}, {"components", std::move(components)}}, name + ".json");
  }
};

}  // namespace publisher_test
