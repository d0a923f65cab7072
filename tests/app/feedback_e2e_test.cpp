// What the player sees the game answer with, played from the game scene with the script player on the shipped
// levels: the dimmed scene before "tap to play", the verdict on every tap, the "!" over the person while they check
// a spoiled object, the pulse of the fear bar, and the losing window's line saying what caught the ghost.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/feedback/tap_verdict.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"
#include "game/ui/game_windows.hpp"
#include "tests/app/support/play_script.hpp"
#include "tests/support/shipped_assets.hpp"

namespace {

using testing_support::PlayScript;
using testing_support::ShippedAssetRoot;

class FeedbackInTheGame : public ::testing::Test {
 protected:
  FeedbackInTheGame() : world({.assetRoot = ShippedAssetRoot()}) {
    engine::Log::SetEcho(false);
    Feedback::TapVerdict::TapAnswered.Subscribe([this](engine::Vec2) { ++answered; });
    Feedback::TapVerdict::TapIgnored.Subscribe([this](engine::Vec2) { ++ignored; });
  }
  ~FeedbackInTheGame() override {
    Feedback::TapVerdict::TapAnswered.Clear();
    Feedback::TapVerdict::TapIgnored.Clear();
  }

  // Opens the game at a catalogue position and plays `script`, calling `afterFrame` after every frame.
  void Play(
      int position, const std::string& script, const std::function<void()>& afterFrame = [] {}) {
    ASSERT_EQ(InstallGame(world), "");
    world.Prefs().SetInt("CurrentLevelNumber", position);
    ASSERT_EQ(PlayScript(world, script, "feedback.txt", afterFrame), "");
  }

  engine::GameObject* Find(const std::string& name) {
    for (const auto& object : world.Objects())
      if (object && object->Name() == name && !object->IsDestroying()) return object.get();
    return nullptr;
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
  int answered = 0;
  int ignored = 0;
};

// The first level's shipped solution: "tap to play", haunt the clock, float up the wall out of the flashlight.
TEST_F(FeedbackInTheGame, TheFirstLevelWaitsDimmedAndAnswersEveryTapOfItsSolution) {
  float dimBeforePlay = 0;
  float dimAtTheEnd = 1;
  int alertFrames = 0;
  int checkingFrames = 0;
  int alertOutOfCheck = 0;
  float fearBarScale = 0;
  Play(0, "wait 1\ntap-ui Tap To Play Button\nwait 0.5\ntap Clock\nwait 3.75\ntap Parlour East Wall\nwait 12\n", [&] {
    const engine::GameObject* dim = Find("Waiting Dim");
    const float alpha = dim ? dim->GetComponent<engine::Image>()->GetColor().a : 0;
    if (world.Time().Time() < 1) dimBeforePlay = alpha;
    dimAtTheEnd = alpha;

    const auto* enemy = world.FindObjectOfType<Enemy::Controller>();
    const engine::GameObject* mark = Find("Alert Mark");
    const bool checking = enemy && enemy->GetState() == Enemy::State::CheckingSpoiledObject;
    const bool shown = mark && mark->ActiveSelf();
    checkingFrames += checking;
    alertFrames += shown;
    alertOutOfCheck += shown != checking;

    if (const engine::GameObject* bar = Find("Fear Bar"))
      fearBarScale = std::max(fearBarScale, bar->transform().LocalScale().x);
  });

  EXPECT_EQ(Statistics::PlayerLevel(), 2) << "still won";
  EXPECT_NEAR(dimBeforePlay, 0.35f, 0.01f) << "dimmed while it waits for tap to play";
  EXPECT_EQ(dimAtTheEnd, 0);
  EXPECT_EQ(answered, 3) << "tap to play, the clock and the wall";
  EXPECT_EQ(ignored, 0);
  EXPECT_GT(checkingFrames, 30);
  EXPECT_EQ(alertFrames, checkingFrames);
  EXPECT_EQ(alertOutOfCheck, 0) << "the \"!\" shows exactly while the person checks the clock";
  EXPECT_GT(fearBarScale, 1.1f) << "the fright pulsed the fear bar";
}

struct Loss {
  const char* what;
  int position;
  const char* script;
  const char* line;
};

void PrintTo(const Loss& loss, std::ostream* out) {
  *out << loss.what;
}

class LosingLine : public FeedbackInTheGame, public ::testing::WithParamInterface<Loss> {};

TEST_P(LosingLine, SaysWhatCaughtTheGhost) {
  Play(GetParam().position, GetParam().script);
  ASSERT_TRUE(log.Contains("<color=red>Exposed to light. Dead</color>"));
  const engine::GameObject* window = Find("Losing Window");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetComponent<UI::LosingWindow>()->IsShown());
  EXPECT_EQ(Find("Losing Reason")->GetComponent<engine::Text>()->GetText(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, LosingLine,
    ::testing::Values(Loss{"the ghost stays in the bedroom the person lights", 1,
                           "wait 1\ntap-ui Tap To Play Button\nwait 0.5\ntap Bedroom Floor\nwait 16\n",
                           "Caught by the light in Bedroom"},
                      Loss{"the ghost stays by the clock it haunted", 0,
                           "wait 1\ntap-ui Tap To Play Button\nwait 0.5\ntap Clock\nwait 12\n",
                           "Caught by Enemy's flashlight"}),
    [](const ::testing::TestParamInfo<Loss>& instance) { return instance.index == 0 ? "RoomLight" : "Flashlight"; });

}  // namespace
