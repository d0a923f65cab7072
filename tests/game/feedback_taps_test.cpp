/*
 * Checks the verdict passed on a tap and the ring drawn where it landed. The fixture records
 * answered and ignored taps with their pixels. A table of cases puts the house into some state,
 * aims at a point and names the verdict that should follow, and one parameterised test plays them
 * all. A separate test follows the rings as they grow, fade and are reused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/game/feedback_test_house.hpp"

namespace feedback_test {
namespace {

// What the verdict said about each tap, in order.
struct Verdicts {
  std::vector<std::string> said;
  std::vector<Vec2> at;
  // Appends to both lists together, so said[i] and at[i] describe the same tap.
  void Note(const char* verdict, Vec2 pixel) {
    said.emplace_back(verdict);
    at.push_back(pixel);
  }
};

class TapFeedback : public FeedbackHouse {
 protected:
  TapFeedback() {
    // The events are static, so they can be subscribed to before BuildHouse has made a TapVerdict
    // component.
    Feedback::TapVerdict::TapAnswered.Subscribe([this](Vec2 pixel) { verdicts.Note("answered", pixel); });
    Feedback::TapVerdict::TapIgnored.Subscribe([this](Vec2 pixel) { verdicts.Note("ignored", pixel); });
  }
  // The static events outlive the fixture; handlers left in them would capture a destroyed object
  // and be called by the next test's taps.
  ~TapFeedback() override {
    Feedback::TapVerdict::TapAnswered.Clear();
    Feedback::TapVerdict::TapIgnored.Clear();
  }

  engine::GameObject& Ring(const std::string& name = "Ring") { return Object(*house, "Canvas/Rings/" + name); }
  engine::Color RingColor(const std::string& name = "Ring") {
    return Ring(name).GetComponent<engine::Image>()->GetColor();
  }
  Vec2 RingCentre(const std::string& name = "Ring") {
    return Ring(name).GetComponent<engine::RectTransform>()->ScreenRect().Center();
  }

  Verdicts verdicts;
};

// One row of the table. The test calls where a frame after setUp, so the pixel is worked out from
// the scene as setUp left it.
struct TapCase {
  const char* what;
  std::function<void(FeedbackHouse&)> setUp;
  std::function<Vec2(FeedbackHouse&)> where;
  const char* verdict;
};

// GoogleTest finds this overload through the argument's namespace and prints the description
// instead of the raw bytes of the struct.
void PrintTo(const TapCase& tap, std::ostream* out) {
  *out << tap.what;
}

Vec2 OnTheFloor(FeedbackHouse& house) {
  return house.ScreenPointOf({3, -0.05f, -2});
}
Vec2 OnTheSky(FeedbackHouse& house) {
  return house.ScreenPointOf({-2.5f, 5, 0});
}
// Aims at the wire's face: its box is centred at z = -1 and 0.2 deep, so one face lies at -1.1.
Vec2 OnTheWire(FeedbackHouse& house) {
  return house.ScreenPointOf({2.5f, 4, -1.1f});
}

class EveryTap : public TapFeedback, public ::testing::WithParamInterface<TapCase> {};

// Each tap gets one verdict in its own frame, and a ring where it landed: grey when it was ignored.
TEST_P(EveryTap, IsJudgedByWhatItAchievedAndAnsweredWithARingWhereItLanded) {
  BuildHouse();
  world.StepFrame();
  GetParam().setUp(*this);
  world.StepFrame();
  const Vec2 pixel = GetParam().where(*this);

  world.Pointer().SetPointer(true, pixel);
  world.StepFrame();
  // An ASSERT, because front() in the next check must not be called on an empty list.
  ASSERT_EQ(verdicts.said, std::vector<std::string>{GetParam().verdict});
  EXPECT_EQ(verdicts.at.front(), pixel);

  EXPECT_TRUE(Ring().ActiveSelf());
  EXPECT_FALSE(Ring("Ring 2").ActiveSelf());
  EXPECT_NEAR(RingCentre().x, pixel.x, 0.5f);
  EXPECT_NEAR(RingCentre().y, pixel.y, 0.5f);
  // Red alone tells the two ring colours of the house apart: 1 when answered, 0.5 when ignored.
  EXPECT_FLOAT_EQ(RingColor().r, std::string(GetParam().verdict) == "ignored" ? 0.5f : 1.0f) << "grey when ignored";

  // Lifting the finger must not be judged as a second tap.
  world.Pointer().SetPointer(false, pixel);
  world.StepFrame();
  EXPECT_EQ(verdicts.said.size(), 1u) << "one verdict per tap";
}

// Several cases share a target and differ in the state of the house: the same wire answers while
// the rules are paused and is ignored when they are not. The names use the index, as GoogleTest
// allows no spaces in them.
INSTANTIATE_TEST_SUITE_P(
    Taps, EveryTap,
    ::testing::Values(
        TapCase{"the idle ghost flies to the floor", [](FeedbackHouse&) {}, OnTheFloor, "answered"},
        TapCase{"the sky holds nothing tappable", [](FeedbackHouse&) {}, OnTheSky, "ignored"},
        TapCase{"a button clicks", [](FeedbackHouse&) {}, [](FeedbackHouse&) { return FeedbackHouse::kButtonPixel; },
                "answered"},
        TapCase{"the ghost is busy possessing", [](FeedbackHouse& h) { h.ghost->Possess(*h.wardrobe); }, OnTheFloor,
                "ignored"},
        TapCase{"the ghost is dead", [](FeedbackHouse& h) { h.kitchen->TurnOnLight(); }, OnTheFloor, "ignored"},
        TapCase{"a mini-game holds the level paused: the floor is out of reach",
                [](FeedbackHouse& h) { h.rules->Pause(); }, OnTheFloor, "ignored"},
        TapCase{"a wire of the running mini-game is cut", [](FeedbackHouse& h) { h.rules->Pause(); }, OnTheWire,
                "answered"},
        TapCase{"every wire is cut and the panel closes",
                [](FeedbackHouse& h) {
                  h.rules->Pause();
                  // This is the only wire in the house, so cutting it leaves the panel nothing to
                  // answer with.
                  h.wire->Cut();
                },
                OnTheWire, "ignored"},
        TapCase{"the mirror's brush is out and follows the finger anywhere",
                [](FeedbackHouse& h) {
                  h.rules->Pause();
                  // The same tap on the sky is ignored in the second case; the active brush is
                  // what turns it into an answer.
                  h.brush->SetActive(true);
                },
                OnTheSky, "answered"},
        TapCase{"a wire outside a mini-game is nothing tappable", [](FeedbackHouse&) {}, OnTheWire, "ignored"}),
    [](const ::testing::TestParamInfo<TapCase>& instance) { return "Case" + std::to_string(instance.index); });

TEST_F(TapFeedback, RingsGrowAndFadeOutThenGoAwayAndTakeTurns) {
  BuildHouse();
  world.StepFrame();
  const Vec2 sky = OnTheSky(*this);
  TapScreen(sky);
  // The start values are read from the ring itself, so the later comparisons do not depend on its
  // configured colour or scale.
  const float startAlpha = RingColor().a;
  const float startScale = Ring().transform().LocalScale().x;

  world.StepSeconds(kRingSeconds / 2);
  EXPECT_GT(Ring().transform().LocalScale().x, startScale);
  EXPECT_LT(RingColor().a, startAlpha);
  EXPECT_TRUE(Ring().ActiveSelf());

  // A second tap while the first ring plays takes the next ring; a third takes the first one back and restarts it.
  TapScreen(OnTheFloor(*this));
  EXPECT_TRUE(Ring("Ring 2").ActiveSelf());
  TapScreen(sky);
  // Alpha is back at its first value, so the ring was restarted and did not go on fading.
  EXPECT_FLOAT_EQ(RingColor().a, startAlpha);

  // A full ring length after the third tap also outlasts Ring 2, which began earlier.
  world.StepSeconds(kRingSeconds);
  EXPECT_FALSE(Ring().ActiveSelf());
  EXPECT_FALSE(Ring("Ring 2").ActiveSelf());
}

}  // namespace
}  // namespace feedback_test
