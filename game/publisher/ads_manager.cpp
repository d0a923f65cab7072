/*
 * Decides whether an ad may be shown and hands control back to the game through a callback. A
 * refused request runs its callback at once; an accepted one stores it, updates the flags and
 * raises the adapter's hook, and the later close report runs it and restarts the timer.
 * Interstitials and rewarded videos share `_isShowingAds`, so one blocks the other. Showing or
 * closing either kind clears `_interstitialTimerOver`, which the timer routine sets again.
 */
#include "game/publisher/ads_manager.hpp"

#include "engine/core/log.hpp"
#include "game/publisher/analytics_manager.hpp"

namespace {

std::string Text(bool value) {
  return value ? "True" : "False";
}

}  // namespace

void MyAdsManager::Awake() {
  // The first manager keeps the place while it lives; once it is destroyed the reference tests
  // empty and the next one created takes over.
  if (!_instance) _instance = this;
}

void MyAdsManager::Start() {
  RestartTimer(interstitialFirstTimer);
}

void MyAdsManager::RestartTimer(float seconds) {
  // An older wait left running would set the flag too early. With the default times, a rewarded
  // video that closes 35 s into a 40 s wait must start a fresh 30 s, not let the old wait end 5 s
  // later.
  world().Tasks().Stop(_timer);
  _timer = world().Tasks().StartRoutine(*this, InterstitialTimer(seconds));
}

engine::Task MyAdsManager::InterstitialTimer(float seconds) {
  co_yield engine::WaitSeconds{seconds};
  // Set before the automatic request, because InterstitialShow refuses while this flag is false.
  _interstitialTimerOver = true;
  if (interstitialAutoShow) InterstitialShow({}, "default");
}

void MyAdsManager::InterstitialShow(std::function<void()> callback, const std::string& placeName) {
  engine::Log::Info("[MyAds] InterstitialShow isShowingAds - " + Text(_isShowingAds) + " interstitialTimerOver - " +
                    Text(_interstitialTimerOver));
  // One failed condition is enough to refuse. A refusal changes no flag, so a loaded interstitial
  // stays available for the next request.
  if (_isShowingAds || !_isInterstitialLoaded || !_interstitialTimerOver) {
    if (callback) callback();
    return;
  }
  if (callback) _interstitialClosed = std::move(callback);
  // All state is written before the hook is raised, so an adapter that reports the close from
  // inside the hook finds the callback and placement in place, and its resets are not overwritten
  // afterwards.
  _isShowingAds = true;
  _isInterstitialLoaded = false;
  _interstitialTimerOver = false;
  _interstitialPlaceName = placeName;
  InterstitialShowAction.Raise(placeName);
  MyAnalyticsManager::InterstitialShow(placeName);
}

void MyAdsManager::InterstitialLoaded() {
  engine::Log::Info("[MyAds] InterstitialLoaded");
  _isInterstitialLoaded = true;
}

void MyAdsManager::InterstitialClosed() {
  engine::Log::Info("[MyAds] InterstitialClosed");
  // Reported before the continuation runs, since a new request made there would replace the
  // placement name.
  MyAnalyticsManager::InterstitialClosed(_interstitialPlaceName);
  _isShowingAds = false;
  _interstitialTimerOver = false;
  // Forgotten before it runs: the continuation may well ask for the next interstitial.
  std::function<void()> continuation = std::move(_interstitialClosed);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  _interstitialClosed = nullptr;
  if (continuation) continuation();
  // Looked up only after the continuation, which may have destroyed the manager; with none left,
  // no timer is started.
  if (MyAdsManager* manager = Instance()) manager->RestartTimer(manager->interstitialLoopTimer);
}

void MyAdsManager::FailedToShow(const std::string& errorCode) {
  _isShowingAds = false;
  engine::Log::Info("[MyAds] " + errorCode);
}

void MyAdsManager::RewardedLoaded(bool loaded) {
  engine::Log::Info("[MyAds] RewardedLoaded() - " + Text(loaded));
  _isRewardedLoaded = loaded;
  OnRewardedLoaded.Raise(loaded);
}

void MyAdsManager::RewardedEnable(const engine::Event<bool>::Handler& listener) {
  OnRewardedLoaded.Subscribe(listener);
  OnRewardedLoaded.Raise(_isRewardedLoaded);
}

void MyAdsManager::RewardedDisable(const engine::Event<bool>::Handler& listener) {
  OnRewardedLoaded.Unsubscribe(listener);
}

void MyAdsManager::RewardedShow(std::function<void(bool)> callback, const std::string& placeName) {
  engine::Log::Info("[MyAds] RewardedShow isShowingAds = " + Text(_isShowingAds) +
                    " _isRewardedLoaded = " + Text(_isRewardedLoaded));
  // The interstitial timer plays no part here: a rewarded video needs only a loaded ad and a free
  // screen.
  if (_isShowingAds || !_isRewardedLoaded) {
    if (callback) callback(false);
    return;
  }
  _rewardedClosed = std::move(callback);
  engine::Log::Info("[MyAds] RewardedShowAction(placeName = " + placeName + ")");
  _isShowingAds = true;
  _interstitialTimerOver = false;
  // Goes through the entry point rather than just clearing the flag, so that listeners learn the
  // video is used up. `_isShowingAds` is already true, so a listener that asks for another video
  // at this moment is refused.
  RewardedLoaded(false);
  _rewardedPlaceName = placeName;
  RewardedShowAction.Raise(placeName);
  MyAnalyticsManager::RewardedShow(placeName);
}

void MyAdsManager::RewardedReward() {
  // Only remembered here; the game's callback hears of it when the video closes, so this report
  // must come before RewardedClosed.
  _gotReward = true;
}

void MyAdsManager::RewardedClicked() {
  _rewardedClicked = true;
}

void MyAdsManager::RewardedClosed(bool /*completed*/) {
  engine::Log::Info("[MyAds] RewardedClosed");
  MyAnalyticsManager::RewardedClosed(_rewardedPlaceName, _gotReward);
  _isShowingAds = false;
  _interstitialTimerOver = false;
  std::function<void(bool)> callback = std::move(_rewardedClosed);
  _rewardedClosed = nullptr;
  // Copied and then cleared before the callback runs: the callback may start another video, which
  // must not inherit this reward.
  const bool gotReward = _gotReward;
  _gotReward = false;
  _rewardedClicked = false;
  if (callback) callback(gotReward);
  if (MyAdsManager* manager = Instance()) manager->RestartTimer(manager->interstitialAfterRewardTimer);
}

void MyAdsManager::BannerShow() {
  BannerShowAction.Raise();
  MyAnalyticsManager::BannerShow();
}

void MyAdsManager::BannerHide() {
  BannerHideAction.Raise();
  MyAnalyticsManager::BannerHide();
}

void MyAdsManager::InterstitialShowFeedback(bool available, const std::string& mediatorName) {
  engine::Log::Info("[MyAds] InterstitialShowFeedback available - " + Text(available) + " mediator - " + mediatorName);
  MyAnalyticsManager::InterstitialShowFeedback(available, mediatorName);
}

void MyAdsManager::RewardedShowFeedback(bool available, const std::string& mediatorName) {
  engine::Log::Info("[MyAds] RewardedShowFeedback available - " + Text(available) + " mediator - " + mediatorName);
  MyAnalyticsManager::RewardedShowFeedback(available, mediatorName);
}
