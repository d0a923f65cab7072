/*
 * Runs tweens as steps of a sequence on one timeline and checks what happens in which frame.
 * Callbacks made by the fixture write the frame number and a text to a journal, and comparing the
 * whole journal pins both the order and the timing of events. Appending a tween hands it over: the
 * sequence drives it from then on and the tween's own handle goes inactive. This has to happen
 * before either of them has run. Killing or looping a sequence then acts on its steps as a group.
 * A stepped frame is 1/60 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/tween/tween_manager.hpp"

namespace engine {
namespace {

using Journal = std::vector<std::pair<uint64_t, std::string>>;  // (frame, what happened)

class TweenSequence : public ::testing::Test {
 protected:
  Transform& NewObject(const char* name) { return world.CreateObject(name).transform(); }
  // A callback that writes `what` and the frame (counted from `firstFrame`) to the journal.
  std::function<void()> Note(std::string what) {
    // `firstFrame` is read when the callback runs, not when it is made, so a test can restart the
    // count by setting it.
    return [this, what = std::move(what)] { journal.emplace_back(world.Time().FrameCount() - firstFrame, what); };
  }
  TweenOptions Noting(const std::string& what) {
    return {.easing = Ease::Linear, .onComplete = Note(what + " done"), .onKill = Note(what + " killed")};
  }

  SteppingWorld world;
  TweenManager& tweens = world.Tweens();
  Journal journal;
  uint64_t firstFrame = 0;
};

TEST_F(TweenSequence, AppendAndJoinPlaceStepsOnOneTimeline) {
  Transform& icon = NewObject("icon");
  float fill = 0;
  int fillReads = 0;
  tweens.CreateSequence({.onComplete = Note("sequence done")})
      .Append(tweens.LocalMove(icon, {1, 0, 0}, 0.5f, Noting("move")))  // 0 … 0.5
      .Join(tweens.Scale(icon, 2.0f, 0.25f, Noting("scale")))           // 0 … 0.25
      .AppendInterval(0.25f)                                            // 0.5 … 0.75
      .AppendCallback(Note("callback"))                                 // 0.75
      .Append(tweens.Float(
          icon, [&] { return ++fillReads, fill; }, [&](float value) { fill = value; }, 1, 0.5f,
          Noting("fill")));  // 0.75 … 1.25

  world.StepFrames(10);
  // After ten frames the move has done 10 of its 30 frames and the joined scale 10 of its 15, on
  // the way from 1 to 2.
  EXPECT_NEAR(icon.LocalPosition().x, 10.0f / 30, 1e-4f);
  EXPECT_NEAR(icon.LocalScale().x, 1 + 10.0f / 15, 1e-4f);
  // Frame 45 is 0.75 s, the very start of the last step, so its getter runs in that pass.
  world.StepFrames(35);
  EXPECT_EQ(fillReads, 1);  // the last step read its start when the sequence reached it
  world.StepFrames(60);
  // At 60 frames a second, 0.25 s is frame 15, 0.5 s is 30, 0.75 s is 45 and 1.25 s is 75. In
  // frame 75 the last step reports before its sequence does.
  EXPECT_EQ(
      journal,
      (Journal{{15, "scale done"}, {30, "move done"}, {45, "callback"}, {75, "fill done"}, {75, "sequence done"}}));
  EXPECT_EQ(fill, 1.0f);
  EXPECT_EQ(icon.LocalScale(), Vec3(2));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenSequence, EndlessRestartLoopRepeatsExactly) {
  // A needle sweeping to and fro over a gauge, shaped by an authored curve.
  Transform& needle = NewObject("needle");
  needle.SetLocalEulerAngles({0, 0, -60});
  const Quat start = needle.LocalRotation();
  const AnimationCurve sweep({{0, 0, 0, 0}, {1, 1, 0, 0}});
  const TweenHandle loop = tweens.CreateSequence({.loops = -1})
                               .Append(tweens.LocalRotate(needle, {0, 0, 60}, 0.5f, {.easing = sweep}))
                               .Append(tweens.LocalRotate(needle, {0, 0, -60}, 0.5f, {.easing = sweep}));
  // Taken before the first pass. The same count after six loops shows that repeating creates no
  // further tweens.
  const size_t records = tweens.ActiveCount();

  std::vector<Quat> firstLoop;
  for (int frame = 0; frame < 60; ++frame) {
    world.StepFrame();
    firstLoop.push_back(needle.LocalRotation());
    // The shorter way between -60 and 60 passes through 0, never through 180.
    ASSERT_LE(math::Angle(start, needle.LocalRotation()), 120.05f) << "frame " << frame;
  }
  // Index 29 is the 30th frame, 0.5 s, where the first sweep ends and the way back begins.
  EXPECT_LT(math::Angle(firstLoop[29], math::FromEuler({0, 0, 60})), 0.05f);
  EXPECT_LT(math::Angle(firstLoop[59], start), 0.05f);

  // Four loops are skipped, so the sixth is compared with the first and an error that builds up
  // from loop to loop would show.
  world.StepFrames(60 * 4);
  for (int frame = 0; frame < 60; ++frame) {
    world.StepFrame();
    for (int i = 0; i < 4; ++i) ASSERT_NEAR(needle.LocalRotation()[i], firstLoop[frame][i], 1e-5f) << frame;
  }
  EXPECT_TRUE(loop.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), records);
}

TEST_F(TweenSequence, EachRepetitionRestartsFromTheBeginning) {
  Transform& marker = NewObject("marker");
  int calls = 0;
  tweens.CreateSequence({.loops = 2, .onComplete = Note("sequence done")})
      .AppendCallback([&] { ++calls; })
      .AppendInterval(0.25f)
      .Append(tweens.LocalMove(marker, {1, 0, 0}, 0.25f, Noting("slide")));

  // One repetition is 15 frames of waiting and 15 of sliding, so after 29 frames the slide has
  // done 14 of its 15.
  world.StepFrames(29);
  EXPECT_NEAR(marker.LocalPosition().x, 14.0f / 15, 1e-4f);
  world.StepFrame();  // the first repetition ends and the second begins: the slide is back at its start
  EXPECT_EQ(marker.LocalPosition().x, 0.0f);
  // The callback sits at time 0 of the timeline, so its second call comes in the pass that ends
  // the first repetition.
  EXPECT_EQ(calls, 2);
  world.StepFrames(14);
  EXPECT_EQ(marker.LocalPosition().x, 0.0f);
  world.StepFrames(16);
  EXPECT_EQ(marker.LocalPosition().x, 1.0f);
  EXPECT_EQ(journal, (Journal{{30, "slide done"}, {60, "slide done"}, {60, "sequence done"}}));
  world.StepFrames(30);
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenSequence, KillingASequenceKillsItsSteps) {
  struct Case {
    bool complete;
    Vec3 first;
    Vec3 second;
    Journal journal;
  };
  // After 6 of 30 frames the first step is at 0.2 and the second has not begun. The kill still
  // reaches both, in order, and the sequence itself reports last.
  const Case cases[] = {
      {false, {0.2f, 0, 0}, {0, 0, 0}, {{6, "first killed"}, {6, "second killed"}, {6, "sequence killed"}}},
      {true, {1, 0, 0}, {0, 1, 0}, {{6, "first done"}, {6, "second done"}, {6, "sequence done"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete ? "kill completing" : "kill");
    journal.clear();
    // The cases share one world, so each restarts the count here. The kill comes after the sixth
    // step, which gives its entries the number 6.
    firstFrame = world.Time().FrameCount();
    Transform& a = NewObject("a");
    Transform& b = NewObject("b");
    const TweenHandle sequence =
        tweens.CreateSequence({.onComplete = Note("sequence done"), .onKill = Note("sequence killed")})
            .Append(tweens.LocalMove(a, {1, 0, 0}, 0.5f, Noting("first")))
            .Append(tweens.LocalMove(b, {0, 1, 0}, 0.5f, Noting("second")));
    world.StepFrames(6);
    sequence.Kill(c.complete);
    EXPECT_EQ(journal, c.journal);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    world.StepFrames(60);
    // Tries the opposite form of kill on the finished sequence, which must neither move anything
    // nor add to the journal.
    sequence.Kill(!c.complete);
    EXPECT_NEAR(glm::distance(a.LocalPosition(), c.first), 0, 1e-4f);
    EXPECT_EQ(b.LocalPosition(), c.second);
    EXPECT_EQ(journal, c.journal);
  }
}

TEST_F(TweenSequence, AStepWhoseTargetIsDestroyedEndsTheSequenceSilently) {
  Transform& a = NewObject("a");
  Transform& b = NewObject("b");
  const TweenHandle sequence =
      tweens.CreateSequence({.onComplete = Note("sequence done"), .onKill = Note("sequence killed")})
          .Append(tweens.LocalMove(a, {1, 0, 0}, 0.5f, Noting("first")))
          .AppendCallback(Note("callback"))
          .Append(tweens.LocalMove(b, {0, 1, 0}, 0.5f, Noting("second")));
  world.StepFrames(5);
  world.Destroy(a.gameObject());
  // Together with the first five this is 95 frames, well past the 60 of the timeline, so a
  // sequence that went on would have run the callback and moved b.
  world.StepFrames(90);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(b.LocalPosition(), Vec3(0));
}

TEST_F(TweenSequence, CallbacksMayKillTheSequenceTheyRunIn) {
  Transform& a = NewObject("a");
  Transform& b = NewObject("b");
  // Declared before the sequence is built, so that the callback can capture it by reference and
  // see the handle assigned later.
  TweenHandle sequence;
  sequence = tweens.CreateSequence({.onKill = Note("sequence killed")})
                 .Append(tweens.LocalMove(a, {1, 0, 0}, 0.25f, Noting("first")))
                 .AppendCallback([&] { sequence.Kill(); })
                 .Append(tweens.LocalMove(b, {0, 1, 0}, 0.25f, Noting("second")));
  TweenHandle finisher;
  finisher = tweens.CreateSequence({.onComplete = Note("finisher done")})
                 .Append(tweens.LocalMove(a, {0, 0, 2}, 0.25f, {.onUpdate = [&] { finisher.Kill(true); }}))
                 .Append(tweens.LocalMove(b, {0, 0, 3}, 0.25f, Noting("last")));
  world.StepFrames(30);
  // The finisher's first update completes it in frame 1, so its last step lands and reports first.
  // The other sequence is killed by its callback in frame 15, and its second step reports a kill
  // although it never started.
  EXPECT_EQ(
      journal,
      (Journal{
          {1, "last done"}, {1, "finisher done"}, {15, "first done"}, {15, "second killed"}, {15, "sequence killed"}}));
  EXPECT_EQ(b.LocalPosition(), Vec3(0, 0, 3));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenSequence, ASequenceCanBeAStepOfAnother) {
  Transform& bob = NewObject("bob");
  Sequence inner = tweens.CreateSequence({.loops = 2});
  inner.Append(tweens.LocalMove(bob, {0, 1, 0}, 0.25f, {.easing = Ease::Linear}))
      .Append(tweens.LocalMove(bob, {0, 0, 0}, 0.25f, {.easing = Ease::Linear}));
  tweens.CreateSequence({.onComplete = Note("outer done")})
      .AppendInterval(0.5f)
      .Append(inner)
      .AppendCallback(Note("after the inner"));
  EXPECT_FALSE(inner.Handle().IsActive());  // taken over by the outer sequence

  // Where one step ends the next begins in the same pass, so the top of each bob is a hair past the peak.
  world.StepFrames(45);
  EXPECT_NEAR(bob.LocalPosition().y, 1, 1e-4f);
  world.StepFrames(30);
  EXPECT_NEAR(bob.LocalPosition().y, 1, 1e-4f);  // the second repetition of the inner sequence
  world.StepFrames(30);
  EXPECT_EQ(bob.LocalPosition(), Vec3(0));
  EXPECT_EQ(journal, (Journal{{90, "after the inner"}, {90, "outer done"}}));
}

TEST_F(TweenSequence, EmptyOrInstantTimelinesNeitherHangNorSkipPasses) {
  int endless = 0;
  tweens.CreateSequence({.loops = -1}).AppendCallback([&] { ++endless; });
  tweens.CreateSequence({.onComplete = Note("empty done")});
  world.StepFrames(3);
  // An endless timeline of zero length would never return if it repeated for as long as time was
  // left. It runs once in each pass instead, three times in three frames.
  EXPECT_EQ(endless, 3);
  EXPECT_EQ(journal, (Journal{{1, "empty done"}}));
}

TEST_F(TweenSequence, RefusedStepsAreReportedAndChangeNothing) {
  Transform& a = NewObject("a");
  LogCapture log;
  const TweenHandle ran = tweens.LocalMove(a, {1, 0, 0}, 1.0f);
  // Stays empty and is stepped once below, so that it counts as having run when a step is offered
  // to it.
  Sequence late = tweens.CreateSequence();
  world.StepFrame();

  Sequence fresh = tweens.CreateSequence();
  fresh.Append(ran);  // already running on its own
  EXPECT_TRUE(ran.IsActive());
  const TweenHandle step = tweens.LocalMove(a, {0, 2, 0}, 1.0f);
  late.Append(step);  // the sequence has run already
  EXPECT_TRUE(step.IsActive());
  fresh.Append(step);
  fresh.Append(step);  // taken over by the first call
  fresh.Append(fresh);
  // The four are the running tween, the sequence that has run, the step given twice and the
  // sequence appended to itself. Only the first fresh.Append(step) is accepted.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 4u);
  EXPECT_FALSE(step.IsActive());
  step.Kill(true);  // its own handle no longer reaches it
  // A completing kill that reached the step would have put y at 2.
  EXPECT_EQ(a.LocalPosition().y, 0.0f);
}

}  // namespace
}  // namespace engine
