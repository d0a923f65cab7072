#include <gtest/gtest.h>

#include "engine/testing/stepping_world.hpp"
#include "engine/tween/tween_manager.hpp"

namespace engine {
namespace {

// A division of a progress bar: a fill animation drives `width`, copied to the visible `shownWidth` on every update;
// `width` goes back to 0 when the fill completes or is killed.
class Division : public Behaviour {
 public:
  float width = 0;
  float shownWidth = 0;
  bool filled = false;
  int fillsCompleted = 0;
  TweenHandle fill;

  void Fill(float fullWidth, float duration) {
    fill = world().Tweens().Float(
        *this, [this] { return width; }, [this](float value) { width = value; }, fullWidth, duration,
        {.onUpdate = [this] { shownWidth = width; },
         .onComplete =
             [this] {
               width = 0;
               filled = true;
               ++fillsCompleted;
             },
         .onKill = [this] { width = 0; }});
  }
  void Clear() {
    filled = false;
    fill.Kill();
    shownWidth = 0;
  }
};

class TweenFloat : public ::testing::Test {
 protected:
  SteppingWorld world;
  TweenManager& tweens = world.Tweens();
  Division& division = world.CreateObject("division").AddComponent<Division>();
};

TEST_F(TweenFloat, DrivesAValueThroughGetterAndSetterWithItsCallbacks) {
  division.Fill(120, 0.5f);
  world.StepFrames(15);
  EXPECT_NEAR(division.shownWidth, 120 * 0.75f, 1e-3f);  // out-quad by default
  EXPECT_EQ(division.shownWidth, division.width);
  EXPECT_FALSE(division.filled);

  world.StepFrames(15);
  EXPECT_EQ(division.shownWidth, 120.0f);
  EXPECT_EQ(division.width, 0.0f);
  EXPECT_TRUE(division.filled);
  EXPECT_EQ(division.fillsCompleted, 1);
}

TEST_F(TweenFloat, KilledMidwayRunsOnKillAndALaterFillStartsOverFromZero) {
  division.Fill(120, 0.5f);
  world.StepFrames(10);
  division.Clear();
  EXPECT_EQ(division.width, 0.0f);
  EXPECT_EQ(division.shownWidth, 0.0f);
  world.StepFrames(60);
  EXPECT_FALSE(division.filled);
  EXPECT_EQ(division.shownWidth, 0.0f);

  division.Fill(120, 0.5f);
  world.StepFrame();
  EXPECT_GT(division.shownWidth, 0.0f);
  EXPECT_LT(division.shownWidth, 120 * 0.1f);
  world.StepFrames(29);
  EXPECT_TRUE(division.filled);
}

TEST_F(TweenFloat, ReadsItsStartOnceWhenTheDelayEnds) {
  float alpha = 0;
  int reads = 0;
  tweens.Float(
      division, [&] { return ++reads, alpha; }, [&](float value) { alpha = value; }, 1, 0.25f,
      {.easing = Ease::Linear, .delay = 0.25f});
  world.StepFrames(14);
  EXPECT_EQ(reads, 0);
  alpha = 0.5f;         // set by something else while the fade waits
  world.StepFrames(2);  // the delay ends in the first, the fade moves one of its 15 frames in the second
  EXPECT_EQ(reads, 1);
  EXPECT_NEAR(alpha, 0.5f + 0.5f * (1.0f / 15), 1e-3f);
  world.StepFrames(14);
  EXPECT_EQ(alpha, 1.0f);
  EXPECT_EQ(reads, 1);
}

TEST_F(TweenFloat, OverlappingTweensOfOneValueLetTheNewestDecide) {
  // Two quick toggles of a panel: a fade out, then a fade in before it ends. Each completion still runs.
  float alpha = 1;
  int completions = 0;
  auto fade = [&](float to) {
    tweens.Float(
        division, [&] { return alpha; }, [&](float value) { alpha = value; }, to, 0.3f,
        {.easing = Ease::OutExpo, .onComplete = [&] { ++completions; }});
  };
  fade(0);
  world.StepFrames(5);
  fade(1);
  world.StepFrames(30);
  EXPECT_EQ(alpha, 1.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenFloat, DiesSilentlyWithItsTargetComponent) {
  division.Fill(120, 1.0f);
  const TweenHandle fill = division.fill;
  float elsewhere = 0;
  tweens.Float(
      division, [&] { return elsewhere; }, [&](float value) { elsewhere = value; }, 1, 1.0f);
  world.StepFrames(10);
  world.Destroy(division);  // takes effect at the end of the frame, after this frame's pass
  world.StepFrame();
  const float stopped = elsewhere;
  world.StepFrames(2);
  EXPECT_FALSE(fill.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_EQ(elsewhere, stopped);
}

}  // namespace
}  // namespace engine
