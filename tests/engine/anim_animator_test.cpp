/*
 * Checks how an Animator plays states, by moving a simulated world forward in frames or in steps
 * of a chosen length and comparing the playback position and the event calls with values worked
 * out by hand. The fixture puts an Animator and a Recorder on one object. Clip events reach the
 * Recorder through the method names it registers, so its list shows which events fired and in what
 * order. A test first gives the animator a controller, which sets the starting state, then plays
 * or fades, steps the world and reads the results. Later tests hook into the event calls to
 * destroy or change objects while the animator is still advancing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// A component with two methods that clips may call, "OnMark" and "OnOther"; it records each call.
class Recorder final : public Component {
 public:
  // Names in the order of the calls, so that tests can compare the sequence as well as the count.
  std::vector<std::string> calls;
  // Optional hook that runs inside the event call, while the animator is still working through its
  // frame. The teardown tests use it to change the world at that moment.
  std::function<void(std::string_view)> onCall;

  void OnMark() { Record("OnMark"); }
  void OnOther() { Record("OnOther"); }
  int Count(std::string_view method) const { return static_cast<int>(std::count(calls.begin(), calls.end(), method)); }

  // Binds the strings that clip events carry to the member functions. The names must match the
  // text used in the tests' events, or the event finds no method here.
  template <class B>
  static void Describe(B& b) {
    b.Method("OnMark", &Recorder::OnMark);
    b.Method("OnOther", &Recorder::OnOther);
  }

 private:
  void Record(std::string_view method) {
    // Stored before the hook runs, so the call that triggers a deactivation or a replay is itself
    // counted.
    calls.emplace_back(method);
    if (onCall) onCall(method);
  }
};

// Builds a state for the tests. Members not set here, such as the id, keep the defaults of
// AnimationState.
AnimationState State(std::string name, float length, bool loop, std::vector<AnimationEvent> events = {}) {
  return {.name = std::move(name), .length = length, .loop = loop, .events = std::move(events)};
}

// Creates a controller or fails the test with the creation error. EXPECT is used because ASSERT
// needs a function returning void; after a failure the null controller is still returned. The
// result is shared and const, so two animators can use the same one.
std::shared_ptr<const AnimatorController> Controller(std::vector<AnimationState> states,
                                                     std::vector<AnimationParameter> parameters = {}) {
  AnimatorControllerResult result = AnimatorController::Create({std::move(states), std::move(parameters), ""});
  EXPECT_TRUE(result.controller) << result.error;
  return result.controller;
}

class AnimatorTest : public testing::Test {
 protected:
  // The member initialisers below run before this body, so the Recorder is already attached when
  // its type is registered. Registration still comes before any test sets a controller or steps
  // the world. It is repeated for each test of the fixture, under the same name.
  AnimatorTest() {
    Log::SetEcho(false);
    TypeRegistry::Global().Register<Recorder>("Test.AnimationRecorder");
  }
  // The echo setting belongs to the whole process, so it is turned back on for the tests that
  // follow.
  ~AnimatorTest() override { Log::SetEcho(true); }

  // Gives a readable name even when no state is playing, instead of following a null pointer.
  std::string CurrentName() const { return animator.CurrentState() ? animator.CurrentState()->name : "(none)"; }

  // The order of these members matters: the object is made from the world and the components from
  // the object. The three references must not be used after a test has destroyed the object.
  SteppingWorld world;
  GameObject& object = world.CreateObject("Ghost");
  Animator& animator = object.AddComponent<Animator>();
  Recorder& recorder = object.AddComponent<Recorder>();
};

// Length of a default frame in seconds. Expected positions are written as a number of frames times
// this, divided by the state's length.
constexpr double kFrame = SteppingWorld::kFrameTime;

TEST_F(AnimatorTest, PlaysTheDefaultStateAndCountsTimeInStateLengths) {
  animator.SetController(Controller({State("Idle", 2, true), State("Death", 0.5f, false)}));
  EXPECT_EQ(CurrentName(), "Idle");
  EXPECT_EQ(animator.NormalizedTime(), 0);

  // 30 frames are 0.5 s, a quarter of the 2 s state, so 0.25 is expected.
  world.StepFrames(30);
  EXPECT_NEAR(animator.NormalizedTime(), 30 * kFrame / 2, 1e-6);
  world.StepFrames(120);  // 2.5 s in a 2 s loop: one loop done, a quarter into the next
  EXPECT_NEAR(animator.NormalizedTime(), 1.25, 1e-5);

  animator.Play("Death");
  EXPECT_EQ(CurrentName(), "Death");
  EXPECT_EQ(animator.NormalizedTime(), 0) << "Play takes effect at once";
  // 15 frames are 0.25 s, half of the 0.5 s state.
  world.StepFrames(15);
  EXPECT_NEAR(animator.NormalizedTime(), 0.5, 1e-5);
  // Another second would take the position to 2.5 if it were not held at 1.
  world.StepFrames(60);
  EXPECT_EQ(animator.NormalizedTime(), 1) << "a state that does not loop holds its end";

  animator.Play("Death", 0.25f);
  EXPECT_EQ(animator.NormalizedTime(), 0.25) << "playing the state again restarts it where asked";
}

TEST_F(AnimatorTest, InitialStateOverridesTheControllerDefault) {
  // The name is given before there is a controller to look it up in, and takes effect when the
  // controller is set.
  animator.SetInitialState("Death");
  animator.SetController(Controller({State("Idle", 2, true), State("Death", 0.5f, false)}));
  EXPECT_EQ(CurrentName(), "Death");
}

// Animators advance after Update and before LateUpdate, on scaled time.
TEST_F(AnimatorTest, AdvancesBetweenUpdateAndLateUpdateOnScaledTime) {
  // Samples the same animator at both ends of its advance within one frame. The initial -1 cannot
  // be mistaken for a playback position, so it shows up if a hook did not run.
  struct Probe final : Behaviour {
    Animator* animator = nullptr;
    double inUpdate = -1, inLateUpdate = -1;
    void Update() override { inUpdate = animator->NormalizedTime(); }
    void LateUpdate() override { inLateUpdate = animator->NormalizedTime(); }
  };
  animator.SetController(Controller({State("Idle", 1, true)}));
  Probe& probe = object.AddComponent<Probe>();
  probe.animator = &animator;

  // At half speed an animator on unscaled time would show a whole frame in LateUpdate instead of
  // half of one.
  world.Time().SetTimeScale(0.5f);
  world.StepFrame();
  EXPECT_EQ(probe.inUpdate, 0);
  EXPECT_NEAR(probe.inLateUpdate, 0.5 * kFrame, 1e-7);
  // With time stopped, ten more frames must leave the position where the first one put it.
  world.Time().SetTimeScale(0);
  world.StepFrames(10);
  EXPECT_NEAR(animator.NormalizedTime(), 0.5 * kFrame, 1e-7);
}

// One row of the event table. The number of calls follows from the playback covered, which is
// frames * frameTime * speed / length: an event at t in a loop is due at t, t + 1, t + 2 and so
// on, and without a loop at t alone.
struct PassCase {
  const char* what;
  bool loop;
  float length;     // seconds
  float eventTime;  // normalised
  float speed;
  float frameTime;  // seconds
  int frames;
  int expectedCalls;

  friend void PrintTo(const PassCase& c, std::ostream* out) { *out << c.what; }
};

// Adds the parameter to the existing fixture through WithParamInterface. TestWithParam would bring
// in testing::Test a second time.
class AnimatorEventPasses : public AnimatorTest, public testing::WithParamInterface<PassCase> {};

TEST_P(AnimatorEventPasses, FireOncePerPassOfTheirTime) {
  const PassCase& c = GetParam();
  animator.SetController(Controller({State("S", c.length, c.loop, {{c.eventTime, "OnMark"}})}));
  animator.SetSpeed(c.speed);
  // Steps by the row's own frame time, so a row can cover several loops in a single long frame.
  for (int i = 0; i < c.frames; ++i) world.Step(c.frameTime);
  EXPECT_EQ(recorder.Count("OnMark"), c.expectedCalls) << "normalised time " << animator.NormalizedTime();
}

// The default frame as a float, the type of PassCase::frameTime.
constexpr float kF = SteppingWorld::kFrameTime;

// The frame counts keep clear of the event times, so rounding in the summed time cannot change a
// result: the end of a 1 s state is tested at 70 frames (1.17 s) and 54 frames (0.9 s). At speed
// 2, 70 frames cover 2.33 lengths and pass 0.5 and 1.5, while at speed 1 they cover 1.17 and pass
// only 0.5. An event at 1 in a loop falls due at 1 and 2 within 2.5 s.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorEventPasses,
                         testing::Values(
                             // 140 frames = 2.33 s
                             PassCase{"LoopingOncePerLoop", true, 1, 0.5f, 1, kF, 140, 2},
                             PassCase{"OnceInAllWithoutLoop", false, 1, 0.5f, 1, kF, 180, 1},
                             PassCase{"EndFiresWhenReached", false, 1, 1, 1, kF, 70, 1},
                             PassCase{"EndNotBeforeIt", false, 1, 1, 1, kF, 54, 0},
                             PassCase{"EndOnceWhileHeld", false, 1, 1, 1, kF, 600, 1},
                             PassCase{"SpeedTwoPlaysTwiceAsManyLoops", true, 1, 0.5f, 2, kF, 70, 2},
                             PassCase{"SpeedOneOverTheSameFrames", true, 1, 0.5f, 1, kF, 70, 1},
                             // One frame of 1.1 s over a 0.5 s loop: playback 0 → 2.2, passing 0.25 and 1.25.
                             PassCase{"LongFrameSpanningTwoLoops", true, 0.5f, 0.25f, 1, 1.1f, 1, 2},
                             PassCase{"LongFrameWithoutLoop", false, 0.5f, 0.25f, 1, 1.1f, 1, 1},
                             PassCase{"AtZeroOnTheFirstFrame", true, 1, 0, 1, kF, 1, 1},
                             // 150 frames = 2.5 s: the start, and the starts of loops 2 and 3.
                             PassCase{"AtZeroAtEachLoopStart", true, 1, 0, 1, kF, 150, 3},
                             PassCase{"AtZeroOnceWithoutLoop", false, 1, 0, 1, kF, 150, 1},
                             PassCase{"AtOneAtEachLoopEnd", true, 1, 1, 1, kF, 150, 2}),
                         [](const testing::TestParamInfo<PassCase>& instance) {
                           // The text becomes part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores, so the rows use names without
                           // spaces.
                           return std::string(instance.param.what);
                         });

// Passes from different loops are ordered by playback time and not grouped by event, so OnMark
// appears on both sides of OnOther.
TEST_F(AnimatorTest, EventsOfOneFrameFireInPlaybackOrder) {
  animator.SetController(Controller({State("S", 1, true, {{0.2f, "OnMark"}, {0.6f, "OnOther"}})}));
  world.Step(1.5f);  // passes 0.2, 0.6, 1.2
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnMark", "OnOther", "OnMark"}));
}

TEST_F(AnimatorTest, PlayingAgainRestartsTheState) {
  animator.SetController(Controller({State("Possession", 0.5f, false, {{1, "OnMark"}})}));
  // Twice the state's length, so the state has been holding its end for half a second, with its
  // end event already fired, when it is played again.
  world.StepSeconds(1);
  ASSERT_EQ(recorder.Count("OnMark"), 1);
  animator.Play("Possession");
  world.StepSeconds(1);
  EXPECT_EQ(recorder.Count("OnMark"), 2);
}

// The fade duration is a fraction of the target state's length, not seconds. Both states advance
// and fire during the fade, and the outgoing one gets only the part of a frame that lies before
// the end of the fade.
TEST_F(AnimatorTest, CrossFadeKeepsTheOutgoingStateFiringUntilItEnds) {
  // The outgoing state has events shortly before and after the moment the transition will end (A at 0.6).
  animator.SetController(Controller(
      {State("A", 1, true, {{0.58f, "OnMark"}, {0.62f, "OnOther"}}), State("B", 2, true, {{0.1f, "OnMark"}})}));
  world.Step(0.1f);
  animator.CrossFade("B", 0.25f);  // a quarter of B's 2 s: 0.5 s
  EXPECT_TRUE(animator.IsInTransition());
  ASSERT_TRUE(animator.NextState());
  EXPECT_EQ(animator.NextState()->name, "B");
  EXPECT_EQ(CurrentName(), "A") << "the outgoing state stays current during the transition";

  world.Step(0.3f);  // A at 0.4, B at 0.15: B's event at 0.1 fired
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnMark"}));
  EXPECT_TRUE(animator.IsInTransition());
  EXPECT_NEAR(animator.NormalizedTime(), 0.4, 1e-6);
  EXPECT_NEAR(animator.NextNormalizedTime(), 0.15, 1e-6);

  // B gets the whole step, though A does not: 0.3 s + 0.25 s is 0.55 s, and divided by B's 2 s
  // that gives the 0.275 checked below.
  world.Step(0.25f);  // the transition ends 0.2 s in: A stops at 0.6, past 0.58 but short of 0.62
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnMark", "OnMark"}));
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(animator.NextState(), nullptr);
  EXPECT_EQ(CurrentName(), "B");
  EXPECT_NEAR(animator.NormalizedTime(), 0.275, 1e-6);

  world.StepSeconds(1);  // B alone from here: its next event is at 2.1 s
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnMark", "OnMark"}));
}

// A second fade drops the state that was fading out and makes the former target the current state
// at once, keeping its position.
TEST_F(AnimatorTest, CrossFadeInterruptingATransitionFadesFromItsTarget) {
  animator.SetController(Controller({State("A", 1, true), State("B", 1, true), State("C", 1, true)}));
  animator.CrossFade("B", 0.5f);
  // 6 frames are 0.1 s of the 0.5 s fade, so the transition is still running when the next one
  // starts.
  world.StepFrames(6);
  animator.CrossFade("C", 0.5f);
  EXPECT_EQ(CurrentName(), "B");
  EXPECT_NEAR(animator.NormalizedTime(), 6 * kFrame, 1e-6) << "B goes on from where it was";
  // Longer than the 0.5 s fade to C, so C has taken over by the end.
  world.StepSeconds(0.6);
  EXPECT_EQ(CurrentName(), "C");
}

TEST_F(AnimatorTest, CrossFadeWithoutDurationPlaysAtOnce) {
  animator.SetController(Controller({State("A", 1, true), State("B", 1, true)}));
  // The third argument is the start position in the target state, in state lengths.
  animator.CrossFade("B", 0, 0.5f);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(CurrentName(), "B");
  EXPECT_EQ(animator.NormalizedTime(), 0.5);
}

// A spoiled object shows the first frame of its scare, frozen, and runs it later.
TEST_F(AnimatorTest, SpeedZeroFreezesAndSpeedOneResumes) {
  // Events at both ends of the state show whether merely entering it, or standing still at its
  // start, counts as passing a time.
  animator.SetController(
      Controller({State("Idle", 1, true), State("Scaring", 1, false, {{0, "OnMark"}, {1, "OnOther"}})}));
  animator.Play("Scaring");
  animator.SetSpeed(0);
  world.StepFrames(120);
  EXPECT_EQ(animator.NormalizedTime(), 0);
  EXPECT_TRUE(recorder.calls.empty()) << "a frozen state passes nothing, not even its start";

  animator.SetSpeed(-1);
  EXPECT_EQ(animator.Speed(), 0) << "negative speeds are refused";

  // The event at 0 is still pending after 120 frozen frames and fires on the first frame that
  // moves.
  animator.SetSpeed(1);
  world.StepFrame();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnMark"}));
  EXPECT_NEAR(animator.NormalizedTime(), kFrame, 1e-7);
  world.StepSeconds(1.1);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnMark", "OnOther"}));
}

// Switching off the component and deactivating its object are tested separately. In both cases the
// 60 frames would be enough to move the position and to pass the event.
TEST_F(AnimatorTest, DisabledAnimatorNeitherAdvancesNorFires) {
  animator.SetController(Controller({State("Look", 1, true, {{0.5f, "OnMark"}})}));
  // 15 frames are 0.25 s, short of the event at 0.5.
  world.StepFrames(15);
  animator.SetEnabled(false);
  world.StepFrames(60);
  EXPECT_NEAR(animator.NormalizedTime(), 15 * kFrame, 1e-6);
  EXPECT_TRUE(recorder.calls.empty());

  // The eyes' return to rest: restart the current state from its beginning, then enable.
  animator.Play(animator.CurrentState()->id, 0);
  animator.SetEnabled(true);
  EXPECT_EQ(animator.NormalizedTime(), 0);
  // 33 frames are 0.55 s, just past the event. Had the restart been ignored, the position would
  // have become 0.8.
  world.StepFrames(33);
  EXPECT_EQ(recorder.Count("OnMark"), 1);

  object.SetActive(false);
  world.StepFrames(60);
  EXPECT_NEAR(animator.NormalizedTime(), 33 * kFrame, 1e-6) << "an inactive object's animator stands still";
}

// The error is remembered for each animator and each missing state, and Play and CrossFade share
// that memory: three requests for "Fly" give one message.
TEST_F(AnimatorTest, UnknownStateIsLoggedOnceAndIgnored) {
  animator.SetController(Controller({State("Idle", 1, true)}));
  world.StepFrames(6);
  LogCapture log;
  animator.Play("Fly");
  animator.Play("Fly");
  animator.CrossFade("Fly", 0.5f);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Animator on \"Ghost\": no state named \"Fly\" in its controller"}));
  EXPECT_EQ(CurrentName(), "Idle");
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_NEAR(animator.NormalizedTime(), 6 * kFrame, 1e-6) << "the playing state was not disturbed";

  // An id gives no name to print, so the message has to contain the number itself.
  animator.Play(Animator::StringToHash("Death"));
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 2u) << "another name is another error";
  EXPECT_NE(log.Texts(LogLevel::Error)[1].find(std::to_string(Animator::StringToHash("Death"))), std::string::npos);

  // This animator has no controller at all, and asking it for a state is still reported as an
  // error.
  Animator& other = world.CreateObject("Enemy").AddComponent<Animator>();
  other.Play("Fly");
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u) << "each animator reports for itself";
}

// The unknown method comes before OnMark in the loop, so giving up at it would lose the later
// event. In 1 s the 0.5 s loop runs twice, which makes two calls.
TEST_F(AnimatorTest, EventNamingAMethodNoComponentHasIsSilent) {
  animator.SetController(Controller({State("Idle", 0.5f, true, {{0.5f, "OnSomethingNobodyHas"}, {0.6f, "OnMark"}})}));
  LogCapture log;
  world.StepSeconds(1);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnMark", "OnMark"})) << "the events after it still fire";
}

// Two components of the same type on the object are both called. The recorder on the child object
// is not, as events do not travel down the hierarchy.
TEST_F(AnimatorTest, EventReachesEveryComponentOfTheObjectOnly) {
  Recorder& second = object.AddComponent<Recorder>();
  Recorder& child = world.CreateObject("Model", &object.transform()).AddComponent<Recorder>();
  animator.SetController(Controller({State("Idle", 1, false, {{0.5f, "OnMark"}})}));
  world.StepSeconds(1);
  EXPECT_EQ(recorder.Count("OnMark"), 1);
  EXPECT_EQ(second.Count("OnMark"), 1);
  EXPECT_TRUE(child.calls.empty());
}

TEST_F(AnimatorTest, FloatParametersByNameAndById) {
  const auto controller =
      Controller({State("Walk Blend Tree", 1, true)}, {{.name = "Speed", .defaultValue = 0.25f}, {.name = "Turn"}});
  animator.SetController(controller);
  // The hash can be computed at compile time, so an id may be a constant. Names and ids address
  // the same parameter, as the mixed writes and reads below show.
  constexpr uint32_t kSpeed = Animator::StringToHash("Speed");
  const uint32_t turn = Animator::StringToHash("Turn");
  EXPECT_EQ(animator.GetFloat(kSpeed), 0.25f);

  animator.SetFloat("Speed", 1);
  animator.SetFloat(turn, -0.5f);
  EXPECT_EQ(animator.GetFloat(kSpeed), 1);
  EXPECT_EQ(animator.GetFloat("Turn"), -0.5f);

  LogCapture log;
  // Writing an unknown parameter on every frame must not fill the log: ten writes and the read
  // after them give a single error, and the read returns 0.
  for (int frame = 0; frame < 10; ++frame) {
    animator.SetFloat("Jump", 1);
    world.StepFrame();
  }
  EXPECT_EQ(animator.GetFloat("Jump"), 0);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Animator on \"Ghost\": no parameter named \"Jump\" in its controller"}));

  // Setting the same controller again counts as a new one and discards the 1 written above.
  animator.SetController(controller);
  EXPECT_EQ(animator.GetFloat("Speed"), 0.25f) << "a new controller starts from its defaults";
}

// Event callbacks may tear down what raised them; the rest of that animator's frame is dropped.
TEST_F(AnimatorTest, CallbackThatDestroysTheObjectEndsItsEvents) {
  animator.SetController(Controller({State("Death", 0.5f, true, {{0.25f, "OnMark"}})}));
  // Counted in a local variable, because the recorder belongs to the object that the callback
  // destroys.
  int calls = 0;
  recorder.onCall = [&](std::string_view) {
    ++calls;
    world.DestroyImmediate(object);
  };
  world.Step(1.1f);  // two passes, but the first destroys the object
  EXPECT_EQ(calls, 1);
  // The world must go on stepping without the destroyed object.
  world.StepFrames(2);
}

TEST_F(AnimatorTest, CallbackThatDeactivatesOrReplaysEndsTheFrameOfEvents) {
  animator.SetController(Controller({State("A", 0.5f, true, {{0.25f, "OnMark"}}), State("B", 1, true)}));
  // 1.1 s cover 2.2 lengths of A, so the event is due at 0.25 and 1.25. Deactivating at the first
  // must cancel the second.
  recorder.onCall = [&](std::string_view) { object.SetActive(false); };
  world.Step(1.1f);
  EXPECT_EQ(recorder.Count("OnMark"), 1);

  object.SetActive(true);
  animator.Play("A");
  // Cleared so that the next count covers the replay case alone.
  recorder.calls.clear();
  // Replaces the state whose events are being worked through. A's second pass must be dropped, and
  // the time left in the step must not be given to B.
  recorder.onCall = [&](std::string_view) { animator.Play("B"); };
  world.Step(1.1f);
  EXPECT_EQ(recorder.Count("OnMark"), 1);
  EXPECT_EQ(CurrentName(), "B");
  EXPECT_EQ(animator.NormalizedTime(), 0) << "the new state starts on the next frame";
}

TEST_F(AnimatorTest, CallbackMayDestroyAnotherAnimator) {
  GameObject& enemy = world.CreateObject("Enemy");
  Animator& enemyAnimator = enemy.AddComponent<Animator>();
  // Both animators play in step, so the enemy's is destroyed in the frame in which both reach 0.5.
  // The state does not loop, so the callback runs once and does not use the enemy reference again
  // after destroying it.
  const auto controller = Controller({State("A", 1, false, {{0.5f, "OnMark"}})});
  animator.SetController(controller);
  enemyAnimator.SetController(controller);
  recorder.onCall = [&](std::string_view) { world.DestroyImmediate(enemy); };
  world.StepSeconds(1);
  EXPECT_EQ(recorder.Count("OnMark"), 1);
}

}  // namespace
}  // namespace engine
