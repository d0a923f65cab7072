/*
 * Tests a fear bar that fills one division per fright and pulses as a whole, and then a single
 * division on its own. The bar tests run against a real enemy: a prop is spoiled, the world is
 * stepped until the enemy's event arrives, and the divisions are read back. The division tests
 * call Fill() and Clear() directly and step parts of the duration to look at the growth midway.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/ui/fear_progress_bar.hpp"
#include "tests/game/enemy_test_level.hpp"
#include "tests/game/ui_test_world.hpp"

namespace {

using ui_test::Component;
using ui_test::Json;
using ui_test::Node;

constexpr float kFillSeconds = 0.2f;
constexpr float kFullWidth = 80;

// A division whose fill element is laid out 80 wide and 20 high.
Json DivisionNode(const std::string& name, bool active = true) {
  // The fill is authored at its full width, so a width of 0 at the start of a test shows that the
  // division itself emptied it.
  return Node(name, {Component("RectTransform"), Component("UI.Division", {{"_duration", kFillSeconds}})},
              {{"active", active},
               {"children", {Node("Fill", {Component("RectTransform", {{"sizeDelta", {kFullWidth, 20}}})})}}});
}

// A bar of three divisions, and a spare one switched off as authored.
Json FearBar() {
  return Node("Fear Bar", {Component("RectTransform"), Component("UI.FearProgressBar")},
              {{"children", {DivisionNode("1"), DivisionNode("2"), DivisionNode("3"), DivisionNode("Spare", false)}}});
}

// The bar beside the enemy of the two-floor house (see enemy_test_level.hpp), which the tests frighten by spoiling
// its props.
class FearProgressBarTest : public enemy_test::EnemyLevelTest {
 protected:
  void BuildLevelAndBar() {
    Build();
    bar = &Build(FearBar(), "fear_bar.json");
    EnemyController().Scared.Subscribe([this] { ++frights; });
    world.StepFrame();
  }

  // Takes the count before spoiling and waits for it to rise, so it works for repeated frights and
  // repeated props. A failed ASSERT leaves only this helper, not the calling test.
  void Frighten(const char* prop) {
    const int before = frights;
    Spoil(prop);
    ASSERT_TRUE(world.StepUntil([&] { return frights > before; }, 60 * 120)) << prop;
  }

  UI::Division& Division(const std::string& name) { return Get<UI::Division>(*bar, name); }
  float FillWidth(const std::string& name) { return Get<engine::RectTransform>(*bar, name + "/Fill").Width(); }
  std::vector<bool> Filled() {
    return {Division("1").Filled(), Division("2").Filled(), Division("3").Filled(), Division("Spare").Filled()};
  }

  engine::GameObject* bar = nullptr;
  int frights = 0;
};

TEST_F(FearProgressBarTest, EachFrightFillsTheNextDivisionAndOnesBeyondTheBarChangeNothing) {
  BuildLevelAndBar();
  EXPECT_EQ(Filled(), (std::vector<bool>{false, false, false, false}));
  for (const char* name : {"1", "2", "3"}) EXPECT_FLOAT_EQ(FillWidth(name), 0) << "emptied at creation";

  Frighten("Vase");
  EXPECT_EQ(Filled(), (std::vector<bool>{true, false, false, false}));
  // No further stepping is needed: the 0.2 second fill has to be complete by the time Scared is
  // raised.
  EXPECT_FLOAT_EQ(FillWidth("1"), kFullWidth);
  EXPECT_FLOAT_EQ(FillWidth("2"), 0);

  Frighten("Clock");
  Frighten("Painting");
  EXPECT_EQ(Filled(), (std::vector<bool>{true, true, true, false}));

  Frighten("Vase");  // a fourth fright: the spare division was off when the bar was made
  ASSERT_EQ(EnemyController().CurrentFearAmount(), 4);
  EXPECT_EQ(Filled(), (std::vector<bool>{true, true, true, false}));
  EXPECT_FLOAT_EQ(FillWidth("Spare"), kFullWidth) << "never emptied: it was not awake";
  for (const char* name : {"1", "2", "3"}) EXPECT_FLOAT_EQ(FillWidth(name), kFullWidth);
}

TEST_F(FearProgressBarTest, EveryFrightPulsesTheWholeBarEvenOnesBeyondItsDivisions) {
  BuildLevelAndBar();
  int beingScared = 0;
  EnemyController().BeingScared.Subscribe([&] { ++beingScared; });
  for (const char* prop : {"Vase", "Clock", "Painting", "Vase"}) {
    const int before = beingScared;
    Spoil(prop);
    ASSERT_TRUE(world.StepUntil([&] { return beingScared > before; }, 60 * 120)) << prop;
    // The peak falls on some frame inside the pulse, so the largest scale of 30 frames is kept and
    // compared with a small tolerance.
    float largest = 0;
    for (int frame = 0; frame < 30; ++frame) {
      world.StepFrame();
      largest = std::max(largest, bar->transform().LocalScale().x);
    }
    EXPECT_NEAR(largest, 1.15f, 0.01f) << prop;
    EXPECT_FLOAT_EQ(bar->transform().LocalScale().x, 1) << prop << ": back to its size";
    // Each pass raises both events once, so the count of one predicts the other: in the third pass
    // before is 2 and frights must reach 3. Waiting here also lets the fright end before the next
    // prop is spoiled.
    ASSERT_TRUE(world.StepUntil([&] { return frights == before + 1; }, 60 * 120)) << prop;
  }
}

class DivisionTest : public ui_test::UiTest {
 protected:
  // Members are initialised in declaration order and fill is looked up through division, so
  // division has to stay declared first.
  DivisionTest()
      : division(*Build(DivisionNode("Division")).GetComponent<UI::Division>()),
        fill(*division.transform().Find("Fill")->gameObject().GetComponent<engine::RectTransform>()) {}

  UI::Division& division;
  engine::RectTransform& fill;
};

TEST_F(DivisionTest, FilledOnlyWhenTheGrowthCompletesAndTheFillStaysFull) {
  EXPECT_FLOAT_EQ(fill.Width(), 0);
  EXPECT_FLOAT_EQ(fill.Height(), 20);

  division.Fill();
  world.StepSeconds(kFillSeconds / 2);
  EXPECT_GT(fill.Width(), 0);
  EXPECT_LT(fill.Width(), kFullWidth);
  EXPECT_FALSE(division.Filled());

  // Together with the first half this makes 0.22 seconds, a little past the 0.2 second duration,
  // so the growth cannot be left just short of its end.
  world.StepSeconds(kFillSeconds / 2 + 0.02);
  EXPECT_TRUE(division.Filled());
  EXPECT_FLOAT_EQ(fill.Width(), kFullWidth);
  EXPECT_FLOAT_EQ(fill.Height(), 20);
}

TEST_F(DivisionTest, ClearKillsARunningFillAndTheNextFillGrowsFromNothingAgain) {
  division.Fill();
  world.StepSeconds(kFillSeconds / 2);

  division.Clear();
  EXPECT_FLOAT_EQ(fill.Width(), 0);
  EXPECT_FALSE(division.Filled());
  // A whole duration passes after Clear(), long enough for a surviving fill to finish and show
  // itself.
  world.StepSeconds(kFillSeconds);
  EXPECT_FLOAT_EQ(fill.Width(), 0) << "the killed fill is gone";
  EXPECT_FALSE(division.Filled());

  division.Fill();
  world.StepFrame();
  // The bound is 80 / 4 = 20, which one frame of growth from 0 has to stay under.
  EXPECT_LT(fill.Width(), kFullWidth / 4) << "from 0, not from where the killed fill stopped";
  world.StepSeconds(kFillSeconds);
  EXPECT_TRUE(division.Filled());
}

}  // namespace
