/*
 * Plays both sides of the static ads facade: the game that asks for ads, and the mediation service
 * that reports them loaded, closed, rewarded or failed. Results are read from three places:
 * whether a continuation ran inside the show call, the places sent to InterstitialShowAction, and
 * the lines kept by the analytics adapter. BuildManager supplies the component that runs the
 * timers, and time passes only when a test steps the world, so waits sit just short of a limit or
 * just past it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/publisher_test_support.hpp"

namespace {

using publisher_test::Json;
using publisher_test::PublisherTest;
using publisher_test::RecordingAdapter;
using ::testing::ElementsAre;

class Ads : public PublisherTest {
 protected:
  // An ads manager with its timers (seconds) and an analytics adapter, as the game scene holds them.
  void BuildManager(float first, float loop, float afterReward, bool autoShow = false) {
    Build("Ads", Json::array({{{"type", "MyAdsManager"},
                               {"fields",
                                {{"interstitialFirstTimer", first},
                                 {"interstitialLoopTimer", loop},
                                 {"interstitialAfterRewardTimer", afterReward},
                                 {"interstitialAutoShow", autoShow}}}},
                              {{"type", "PublisherTest.AnalyticsAdapter"}}}));
    adapter = world.FindObjectOfType<RecordingAdapter>();
    world.StepFrame();  // the manager's start step starts the first timer
    // The handler captures this and sits in a static event, so it must not outlive the fixture:
    // the base destructor clears the event through ResetStatics.
    MyAdsManager::InterstitialShowAction.Subscribe([this](const std::string& place) { shownAt.push_back(place); });
  }

  // Asks for an interstitial; answers whether the continuation ran before the call returned.
  bool ShowContinuesAtOnce(const std::string& place, int* continued) {
    // Comparing with the earlier value instead of zero lets one counter serve several calls, as
    // when it goes from 0 to 1 and then from 1 to 2.
    const int before = *continued;
    // A held continuation runs later, inside InterstitialClosed, so the counter behind the pointer
    // has to live until then.
    MyAdsManager::InterstitialShow([continued] { ++*continued; }, place);
    return *continued > before;
  }

  RecordingAdapter* adapter = nullptr;
  std::vector<std::string> shownAt;
};

TEST_F(Ads, WithoutAMediationAdapterEveryInterstitialContinuesInsideTheCall) {
  BuildManager(1, 1, 1);
  int continued = 0;
  EXPECT_TRUE(ShowContinuesAtOnce("Next Level", &continued));
  world.StepSeconds(2);  // the timer is over, but nothing was ever loaded
  EXPECT_TRUE(ShowContinuesAtOnce("Restart", &continued));
  EXPECT_EQ(continued, 2);
  EXPECT_TRUE(shownAt.empty());
  EXPECT_THAT(log.Texts(engine::LogLevel::Info),
              ElementsAre("[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False",
                          "[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - True"));
}

// The interstitial is reported as loaded, so only the timer can still hold it back; with no
// component to run it, even 120 s do not end it.
TEST_F(Ads, WithoutAManagerTheTimeNeverPassesAndShowsStillContinue) {
  MyAdsManager::InterstitialLoaded();
  world.StepSeconds(120);
  int continued = 0;
  EXPECT_TRUE(ShowContinuesAtOnce("Next Level", &continued));
}

TEST_F(Ads, ALoadedInterstitialWaitsForItsTimerAndContinuesWhenItCloses) {
  BuildManager(2, 3, 1);
  MyAdsManager::InterstitialLoaded();
  int early = 0;
  EXPECT_TRUE(ShowContinuesAtOnce("Next Level", &early)) << "the first timer is still running";

  world.StepSeconds(2.05);
  int first = 0;
  EXPECT_FALSE(ShowContinuesAtOnce("Next Level", &first));
  EXPECT_THAT(shownAt, ElementsAre("Next Level"));

  int second = 0;
  EXPECT_TRUE(ShowContinuesAtOnce("Restart", &second)) << "an ad is on screen";
  // The refused second request runs only its own continuation; the one waiting for the ad on
  // screen is neither run nor replaced.
  EXPECT_EQ(first, 0);

  MyAdsManager::InterstitialClosed();
  EXPECT_EQ(first, 1);
  MyAdsManager::InterstitialClosed();  // a stray close runs nothing twice
  EXPECT_EQ(first, 1);
  // The stray close is still passed on to the adapter, under the same place name, although the
  // continuation ran only once.
  EXPECT_THAT(adapter->received, ElementsAre("shown interstitial Next Level", "closed interstitial Next Level",
                                             "closed interstitial Next Level"));

  // The loop timer now runs: a new interstitial is held back for 3 s.
  MyAdsManager::InterstitialLoaded();
  int third = 0;
  // The 3 s count from the close: 2.9 s is too early, 2.9 + 0.2 = 3.1 s is late enough.
  world.StepSeconds(2.9);
  EXPECT_TRUE(ShowContinuesAtOnce("Next Level", &third));
  world.StepSeconds(0.2);
  EXPECT_FALSE(ShowContinuesAtOnce("Next Level", &third));
}

// The continuation of a failed show is lost for good, so a caller that must go on has to ask
// again. No new load is reported in between.
TEST_F(Ads, AFailedShowDropsTheContinuationAndTheNextRequestContinuesAtOnce) {
  BuildManager(0.5f, 1, 1);
  MyAdsManager::InterstitialLoaded();
  world.StepSeconds(0.6);
  int first = 0;
  EXPECT_FALSE(ShowContinuesAtOnce("Next Level", &first));
  MyAdsManager::FailedToShow("no fill");
  EXPECT_TRUE(log.Contains("[MyAds] no fill"));
  int second = 0;
  EXPECT_TRUE(ShowContinuesAtOnce("Next Level", &second));
  EXPECT_EQ(first, 0);
}

TEST_F(Ads, AutoShowRequestsAnInterstitialWhenTheTimerEnds) {
  BuildManager(1, 1, 1, /*autoShow=*/true);
  MyAdsManager::InterstitialLoaded();
  world.StepSeconds(0.9);
  EXPECT_TRUE(shownAt.empty());
  world.StepSeconds(0.2);
  // The test never asks for an ad itself, so the place "default" can only come from the timer,
  // which ends between 0.9 s and 1.1 s.
  EXPECT_THAT(shownAt, ElementsAre("default"));
  MyAdsManager::InterstitialClosed();  // nobody waits for an automatic one
}

TEST_F(Ads, RewardedVideoReportsAvailabilityAndWhetherTheRewardCame) {
  BuildManager(1, 5, 2);
  std::vector<bool> availability;
  // Kept as a named handler because RewardedDisable has to be given the same one as
  // RewardedEnable.
  const engine::Event<bool>::Handler listener([&](bool loaded) { availability.push_back(loaded); });
  MyAdsManager::RewardedEnable(listener);
  std::vector<bool> outcomes;
  const auto show = [&] { MyAdsManager::RewardedShow([&](bool reward) { outcomes.push_back(reward); }, "x2"); };

  show();  // nothing loaded: refused at once
  MyAdsManager::RewardedLoaded(true);
  show();
  EXPECT_THAT(availability, ElementsAre(false, true, false)) << "showing uses the loaded video up";
  EXPECT_THAT(outcomes, ElementsAre(false));

  MyAdsManager::RewardedReward();
  // The reward is reported before the close, and the callback gets its single answer, true, for
  // the pair.
  MyAdsManager::RewardedClosed(true);
  EXPECT_THAT(outcomes, ElementsAre(false, true));
  // The refused first show leaves no line here.
  EXPECT_THAT(adapter->received, ElementsAre("shown rewarded x2", "closed rewarded x2 rewarded"));

  // Without a reward the callback hears false; the interstitial waits for the after-reward timer (2 s).
  MyAdsManager::RewardedLoaded(true);
  show();
  MyAdsManager::RewardedClosed(false);
  EXPECT_THAT(outcomes, ElementsAre(false, true, false));
  MyAdsManager::InterstitialLoaded();
  int continued = 0;
  // The first timer of 1 s would be over by now, so being held back at 1.9 s shows that the
  // after-reward time replaced it.
  world.StepSeconds(1.9);
  EXPECT_TRUE(ShowContinuesAtOnce("Next Level", &continued));
  world.StepSeconds(0.2);
  EXPECT_FALSE(ShowContinuesAtOnce("Next Level", &continued));

  MyAdsManager::RewardedDisable(listener);
  MyAdsManager::RewardedLoaded(true);
  // Three reports from before plus true and false from the second load and show make five; the
  // load after RewardedDisable adds none.
  EXPECT_EQ(availability.size(), 5u);
}

}  // namespace
