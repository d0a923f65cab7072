#pragma once

#include <functional>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"

// The ads facade. The game asks it for an interstitial between levels and always gets control back through its
// callback: at once when no interstitial may be shown, otherwise when the shown one closes. An ads mediation adapter
// (none is built) shows the ads through the *Action hooks and reports back through the entry points below; without
// one no interstitial is ever loaded, so every request continues synchronously.
//
// An interstitial may be shown once the minimum time has passed: interstitialFirstTimer seconds after a manager
// starts, interstitialLoopTimer after an interstitial closes, interstitialAfterRewardTimer after a rewarded video
// closes. The timer is a routine of the manager in the scene; with no manager the time never passes. All other state
// is static and outlives scene reloads. Main thread only.
class MyAdsManager : public engine::Behaviour {
 public:
  // The first manager created; null when it is gone.
  static MyAdsManager* Instance() { return _instance.Get(); }

  // Adapter hooks: show or hide the banner, show an interstitial or a rewarded video at a placement.
  static inline engine::Event<> BannerShowAction;
  static inline engine::Event<> BannerHideAction;
  static inline engine::Event<const std::string&> InterstitialShowAction;
  static inline engine::Event<const std::string&> RewardedShowAction;
  // Availability of a rewarded video changed.
  static inline engine::Event<bool> OnRewardedLoaded;

  // Logs "[MyAds] InterstitialShow isShowingAds - <True|False> interstitialTimerOver - <True|False>". When an ad is
  // on screen, no interstitial is loaded or the timer is not over, calls `callback` (if any) before returning.
  // Otherwise keeps it for the close, marks the ad as showing and asks the adapter to show it at `placeName`
  // (the game uses "Next Level" and "Restart").
  static void InterstitialShow(std::function<void()> callback, const std::string& placeName);
  // Subscribes a listener of rewarded availability and tells every listener the current availability.
  static void RewardedEnable(const engine::Event<bool>::Handler& listener);
  static void RewardedDisable(const engine::Event<bool>::Handler& listener);
  // Shows a rewarded video; `callback` gets whether the reward was earned: false at once when an ad is on screen or
  // none is loaded, otherwise when the video closes.
  static void RewardedShow(std::function<void(bool)> callback, const std::string& placeName);
  static void BannerShow();
  static void BannerHide();

  // --- entry points of the mediation adapter --------------------------------------------------------------------
  static void InterstitialLoaded();
  // The interstitial closed: runs the kept continuation, and the timer starts over with interstitialLoopTimer.
  static void InterstitialClosed();
  // The interstitial could not be shown: the ad is no longer showing; the kept continuation is not run.
  static void FailedToShow(const std::string& errorCode);
  static void RewardedLoaded(bool loaded);
  static void RewardedReward();
  static void RewardedClicked();
  // The rewarded video closed (`completed` is the adapter's own verdict, only reported): the kept callback gets
  // whether RewardedReward came, and the timer starts over with interstitialAfterRewardTimer.
  static void RewardedClosed(bool completed);
  static void InterstitialShowFeedback(bool available, const std::string& mediatorName);
  static void RewardedShowFeedback(bool available, const std::string& mediatorName);

  // The scene's switch for the adapter: whether ads are to be set up at all.
  bool EnableAds() const { return enableAds; }

  // Scene-file fields: "enableAds" (default true), "interstitialFirstTimer" (seconds, default 60),
  // "interstitialLoopTimer" (40), "interstitialAfterRewardTimer" (30), "interstitialAutoShow" (default false: when
  // true, an interstitial is requested at placement "default" whenever the timer ends).
  template <class B>
  static void Describe(B& b) {
    b.Field("enableAds", &MyAdsManager::enableAds);
    b.Field("interstitialFirstTimer", &MyAdsManager::interstitialFirstTimer);
    b.Field("interstitialLoopTimer", &MyAdsManager::interstitialLoopTimer);
    b.Field("interstitialAfterRewardTimer", &MyAdsManager::interstitialAfterRewardTimer);
    b.Field("interstitialAutoShow", &MyAdsManager::interstitialAutoShow);
  }

 protected:
  void Awake() override;
  // Starts the timer with interstitialFirstTimer.
  void Start() override;

 private:
  friend struct PublisherTestAccess;

  // Stops the running timer and starts one of `seconds`.
  void RestartTimer(float seconds);
  // A routine of this manager: it ends with the manager.
  engine::Task InterstitialTimer(float seconds);

  static inline engine::Ref<MyAdsManager> _instance;
  static inline bool _isInterstitialLoaded = false;
  static inline bool _isRewardedLoaded = false;
  static inline std::function<void()> _interstitialClosed;
  static inline std::function<void(bool)> _rewardedClosed;
  static inline bool _isShowingAds = false;
  static inline bool _interstitialTimerOver = false;
  static inline bool _gotReward = false;
  static inline bool _rewardedClicked = false;
  static inline std::string _rewardedPlaceName;
  static inline std::string _interstitialPlaceName;

  bool enableAds = true;
  float interstitialFirstTimer = 60;
  float interstitialLoopTimer = 40;
  float interstitialAfterRewardTimer = 30;
  bool interstitialAutoShow = false;
  engine::TaskHandle _timer;
};
