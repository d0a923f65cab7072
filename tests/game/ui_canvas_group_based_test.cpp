/*
 * Tests how a window based on a canvas group shows and hides, with a recording subclass that notes
 * each event in a journal. Enable() is given its delay and fade time, while Enable0() uses the
 * window's own timings. A show waits out its delay, counts as shown, fades in and only then takes
 * input; a hide skips the delay. The tests step the world to moments just before and after these
 * changes and compare the journal, the alpha and the input flags.
 */
#include <string>
#include <vector>

#include "engine/assets/type_registry.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/ui/canvas_group_based.hpp"
#include "tests/game/ui_test_world.hpp"

namespace ui_test {
namespace {

// A window that writes every show, input switch and completion into one journal, in the order they happen.
class RecordingWindow : public UI::CanvasGroupBased {
 public:
  std::vector<std::string> journal;

  template <class B>
  static void Describe(B& b) {
    // Passes the base's fields on, so that the template can set canvasGroup and the timings on
    // this type too.
    CanvasGroupBased::Describe(b);
  }

 protected:
  void Awake() override {
    // This override replaces the base's Awake, so the base's own setup has to be called from here.
    CanvasGroupBased::Awake();
    OnEnableAll.Subscribe([this](bool value) { journal.push_back(value ? "all on" : "all off"); });
    OnEnableInteractable.Subscribe([this](bool value) { journal.push_back(value ? "input on" : "input off"); });
  }
  void OnEnableEnd(bool value) override { journal.push_back(value ? "end on" : "end off"); }
};

class CanvasGroupBasedTest : public UiTest {
 protected:
  // Has to happen before MakeWindow(), whose template names the type by this string.
  CanvasGroupBasedTest() { engine::TypeRegistry::Global().Register<RecordingWindow>("Test.RecordingWindow"); }

  // A window whose group starts as `shown` says (alpha and both input flags), with its own timings.
  RecordingWindow& MakeWindow(float showDelay, float fadeIn, float fadeOut, bool shown = false) {
    engine::GameObject& root = Build(CanvasNode(
        "Canvas",
        {Node("Window",
              {Component("CanvasGroup", {{"alpha", shown ? 1 : 0}, {"interactable", shown}, {"blocksRaycasts", shown}}),
               Component("Test.RecordingWindow", {{"canvasGroup", "Canvas/Window"},
                                                  {"showDelay", showDelay},
                                                  {"fadeInDuration", fadeIn},
                                                  {"fadeOutDuration", fadeOut}})})}));
    // Follows the latest window: a test that makes several, one per case, reads the group of the
    // newest.
    group = &Get<engine::CanvasGroup>(root, "Window");
    return Get<RecordingWindow>(root, "Window");
  }

  bool InputOn() const { return group->Interactable() && group->BlocksRaycasts(); }
  bool InputOff() const { return !group->Interactable() && !group->BlocksRaycasts(); }

  engine::CanvasGroup* group = nullptr;
};

TEST_F(CanvasGroupBasedTest, ShowAtOnceRaisesEverythingInsideTheCallInOrder) {
  RecordingWindow& window = MakeWindow(0.5f, 0.5f, 0.5f);

  // With no delay and no fade, everything must happen inside the call; the test steps no frame at
  // all.
  window.Enable(true, 0, 0);

  EXPECT_TRUE(window.IsShown());
  EXPECT_FLOAT_EQ(group->Alpha(), 1);
  EXPECT_TRUE(InputOn());
  EXPECT_EQ(window.journal, (std::vector<std::string>{"all on", "input on", "end on"}));
}

TEST_F(CanvasGroupBasedTest, HideNeverWaitsWhateverItsDelay) {
  RecordingWindow& window = MakeWindow(0.5f, 0.5f, 0.5f, /*shown=*/true);
  // MakeWindow's `shown` sets only the canvas group, so the window itself is shown here before the
  // hide under test, and the journal is emptied of that show.
  window.Enable(true, 0, 0);
  window.journal.clear();

  // The delay of 5 s would be plain to see: no time passes before the checks.
  window.Enable(false, 5, 0);

  EXPECT_FALSE(window.IsShown());
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_TRUE(InputOff());
  EXPECT_EQ(window.journal, (std::vector<std::string>{"all off", "input off", "end off"}));
}

TEST_F(CanvasGroupBasedTest, OwnTimingsWithoutDelayFadeInAtOnceAndTakeInputWhenTheFadeEnds) {
  RecordingWindow& window = MakeWindow(/*showDelay=*/0, /*fadeIn=*/0.5f, /*fadeOut=*/0.2f);

  window.Enable0(true);
  EXPECT_TRUE(window.IsShown());
  EXPECT_EQ(window.journal, (std::vector<std::string>{"all on"}));

  world.StepSeconds(0.25);
  EXPECT_GT(group->Alpha(), 0);
  EXPECT_LT(group->Alpha(), 1);
  EXPECT_TRUE(InputOff()) << "no input while fading in";

  // 0.55 s in all, just past the 0.5 s fade.
  world.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(group->Alpha(), 1);
  EXPECT_TRUE(InputOn());
  EXPECT_EQ(window.journal, (std::vector<std::string>{"all on", "input on", "end on"}));
}

TEST_F(CanvasGroupBasedTest, DelayedShowChangesNothingUntilTheDelayThenFadesAndTakesInputAfterTheFade) {
  RecordingWindow& window = MakeWindow(/*showDelay=*/0.5f, /*fadeIn=*/0.25f, /*fadeOut=*/0.25f);

  window.Enable0(true);
  world.StepSeconds(0.45);
  EXPECT_FALSE(window.IsShown()) << "the previous state holds while the show waits";
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_TRUE(window.journal.empty());

  // At 0.55 s the 0.5 s delay is over and about 0.05 s of the 0.25 s fade has run; the next step
  // reaches 0.8 s, past the end at 0.75 s.
  world.StepSeconds(0.1);
  EXPECT_TRUE(window.IsShown());
  EXPECT_LT(group->Alpha(), 1);
  EXPECT_TRUE(InputOff());
  EXPECT_EQ(window.journal, (std::vector<std::string>{"all on"}));

  world.StepSeconds(0.25);
  EXPECT_FLOAT_EQ(group->Alpha(), 1);
  EXPECT_TRUE(InputOn());
  EXPECT_EQ(window.journal, (std::vector<std::string>{"all on", "input on", "end on"}));
}

TEST_F(CanvasGroupBasedTest, SecondDelayedShowCancelsTheFirstAndCountsItsDelayFromItsOwnCall) {
  RecordingWindow& window = MakeWindow(0, 0, 0);

  window.Enable(true, 1, 0);
  world.StepSeconds(0.5);
  window.Enable(true, 1, 0);

  world.StepSeconds(0.7);  // 1.2 s after the first call
  // The first show would have come at 1 s, so a window still hidden at 1.2 s proves that it was
  // cancelled.
  EXPECT_FALSE(window.IsShown());
  world.StepSeconds(0.4);  // 1.1 s after the second
  EXPECT_TRUE(window.IsShown());
  EXPECT_EQ(window.journal, (std::vector<std::string>{"all on", "input on", "end on"})) << "shown once";
}

// A hide takes the one pending-step slot only when it has an input step to wait for.
TEST_F(CanvasGroupBasedTest, HideDuringDelayedShowCancelsItOnlyWhenItFadesOut) {
  struct Case {
    float fadeOut;
    bool shownAtTheEnd;
  };
  // With a fade of 0.3 s the hide must switch the input off later, and that step replaces the
  // waiting show. With 0 it finishes inside the call, so the show asked for at 0 s still comes at
  // 1 s, before the check at 1.7 s.
  for (const Case c : {Case{0.3f, false}, Case{0, true}}) {
    SCOPED_TRACE(c.fadeOut);
    RecordingWindow& window = MakeWindow(/*showDelay=*/1, /*fadeIn=*/0, c.fadeOut);

    window.Enable0(true);
    world.StepSeconds(0.2);
    window.Enable0(false);
    world.StepSeconds(1.5);

    EXPECT_EQ(window.IsShown(), c.shownAtTheEnd);
    EXPECT_FLOAT_EQ(group->Alpha(), c.shownAtTheEnd ? 1 : 0);
    EXPECT_EQ(InputOn(), c.shownAtTheEnd);
  }
}

TEST_F(CanvasGroupBasedTest, FadeOutKeepsTakingPointerHitsUntilItEnds) {
  RecordingWindow& window = MakeWindow(0, 0, /*fadeOut=*/0.5f, /*shown=*/true);
  window.Enable(true, 0, 0);

  window.Enable0(false);
  // The window counts as hidden from the call on, while its input stays on until the fade is over.
  EXPECT_FALSE(window.IsShown());
  world.StepSeconds(0.25);
  EXPECT_GT(group->Alpha(), 0);
  EXPECT_TRUE(InputOn());

  world.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_TRUE(InputOff());
  EXPECT_EQ(window.journal.back(), "end off");
}

TEST_F(CanvasGroupBasedTest, DeactivatedWindowNeverRunsItsPendingStep) {
  RecordingWindow& window = MakeWindow(/*showDelay=*/0.5f, 0, 0);

  window.Enable0(true);
  window.gameObject().SetActive(false);
  world.StepSeconds(1);
  // The second wait is longer than the 0.5 s delay, so a step that was merely paused by the
  // deactivation would show up here.
  window.gameObject().SetActive(true);
  world.StepSeconds(1);

  EXPECT_FALSE(window.IsShown());
  EXPECT_TRUE(window.journal.empty());
}

TEST_F(CanvasGroupBasedTest, DoEnableOnlyRaisesTheEvent) {
  RecordingWindow& window = MakeWindow(0, 0, 0);

  // Unlike Enable(), this leaves the shown state and the canvas group as they were, and the
  // journal gets no input or end entry.
  window.DoEnable(true);

  EXPECT_EQ(window.journal, (std::vector<std::string>{"all on"}));
  EXPECT_FALSE(window.IsShown());
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_TRUE(InputOff());
}

}  // namespace
}  // namespace ui_test
