/*
 * Builds multiplier gauges from JSON and checks how they announce the value of the zone under a
 * moving pointer. The fixture records what a gauge's two events send: changes of multiplier during
 * the sweep and the final value when it is stopped. Sweep tests step the world, while boundary and
 * angle tests stop the sweep, place the pointer by hand and ask for a check. The later tests edit
 * or divide zones directly, and the last reads the parser's messages for malformed ones.
 */
#include <utility>
#include <vector>

#include "game/ui/multiplier_bonus_panel.hpp"
#include "tests/game/ui_test_world.hpp"

namespace ui_test {
namespace {

using Range = std::pair<float, float>;

Json Zone(float multiplier, Range offset) {
  return {{"multiplyScoreValue", multiplier}, {"minMaxOffset", {offset.first, offset.second}}};
}

// A gauge whose pointer is its child "Pointer".
Json Panel(const std::string& moveType, engine::Vec2 range, Json zones, float moveDuration = 1) {
  // The pointer rests at x 0.7, away from the starts of the sweeps, and at y 3, so a test can see
  // that a sweep sets x and keeps y.
  return Node("Gauge",
              {Component("MultiplierBonusPanel", {{"moveType", moveType},
                                                  {"moveRangePointer", {range.x, range.y}},
                                                  {"moveDuration", moveDuration},
                                                  {"pointer", "Gauge/Pointer"},
                                                  {"_multiplierBonusDatas", ListOf(std::move(zones))}})},
              {{"children", {Node("Pointer", Json::array(), {{"position", {0.7, 3, 0}}})}}});
}

class MultiplierTest : public UiTest {
 protected:
  // Sets `pointer` before subscribing because the change handler reads its position. The recorded
  // vectors are not cleared here, so a test that makes several panels and compares `announced`
  // must clear it in between.
  MultiplierBonusPanel& MakePanel(const Json& panel) {
    engine::GameObject& root = Build(panel);
    pointer = &Object(root, "Pointer").transform();
    auto& gauge = *root.GetComponent<MultiplierBonusPanel>();
    gauge.OnChangeMultiplyValue.Subscribe([this](float value) {
      announced.push_back(value);
      announcedAt.push_back(pointer->LocalPosition().x);
    });
    gauge.OnGetFinalMultiplyValue.Subscribe([this](float value) { final.push_back(value); });
    return gauge;
  }

  // Copies the ends in the gauge's own order, so a whole layout can be compared at once.
  std::vector<Range> Zones(const MultiplierBonusPanel& gauge) {
    std::vector<Range> zones;
    for (const MultipierBonusData& zone : gauge.MultiplierBonusDatas()) zones.push_back(zone.MinMaxOffset());
    return zones;
  }

  engine::Transform* pointer = nullptr;
  std::vector<float> announced;
  // Filled together with `announced`: the pointer's local x at the moment the value of the same
  // index arrived.
  std::vector<float> announcedAt;
  std::vector<float> final;
};

// One frame from -60 stays short of the zone at 10, so no change is announced, yet stopping still
// sends a final value.
TEST_F(MultiplierTest, StoppedBeforeEnteringAnyZoneAnnouncesZero) {
  MultiplierBonusPanel& gauge = MakePanel(Panel("LocalRotate", {-60, 60}, {Zone(2, {10, 20})}));
  world.StepFrame();

  gauge.StopMovePointer();

  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(final, std::vector<float>{0});
}

// Zone ends are inclusive, so x = 1 lies in both zones. The first check finds 2 already current
// and announces just 3; the second goes back to 2 and on to 3, giving 2, 3, 2, 3 with the value
// from the start.
TEST_F(MultiplierTest, PointerOnASharedBoundarySwitchesToTheEarlierZoneThenTheLaterOneAtEveryCheck) {
  MultiplierBonusPanel& gauge =
      MakePanel(Panel("LocalMove", {0, 2}, {Zone(2, {0, 1}), Zone(3, {1, 2})}, /*moveDuration=*/100));
  world.StepFrame();
  ASSERT_EQ(announced, std::vector<float>{2}) << "the sweep starts at 0, inside the first zone";
  gauge.StopMovePointer();

  pointer->SetLocalPosition({1, 3, 0});
  gauge.CheckCurrentMultiply();
  gauge.CheckCurrentMultiply();
  gauge.StopMovePointer();

  EXPECT_EQ(announced, (std::vector<float>{2, 3, 2, 3}));
  EXPECT_EQ(final, (std::vector<float>{2, 3})) << "the later zone is current after each check";
}

// 190 degrees is read as 190 - 360 = -170, which lies in the zone from -175 to -165. The zone from
// 185 to 195 would match the raw angle and announce 4.
TEST_F(MultiplierTest, RotatingPointerReadsAnglesAboveHalfATurnAsNegative) {
  MultiplierBonusPanel& gauge =
      MakePanel(Panel("LocalRotate", {-60, 60}, {Zone(5, {-175, -165}), Zone(4, {185, 195})}));
  world.StepFrame();
  gauge.StopMovePointer();

  pointer->SetLocalEulerAngles({0, 0, 190});
  gauge.CheckCurrentMultiply();

  EXPECT_EQ(announced, std::vector<float>{5});
}

TEST_F(MultiplierTest, SweepTakesTwiceItsDurationPerLoopAndLeavesTheMultiplierAloneOverGaps) {
  MultiplierBonusPanel& gauge = MakePanel(Panel("LocalMove", {0, 2}, {Zone(2, {0, 0.5f}), Zone(3, {1.5f, 2})}));
  world.StepFrame();
  EXPECT_NEAR(pointer->LocalPosition().x, 0, 0.05) << "the sweep starts at the range's first end";

  // The frame already stepped counts towards the first second, so the pointer is checked just as
  // it reaches the far end.
  world.StepSeconds(1 - engine::SteppingWorld::kFrameTime);
  EXPECT_NEAR(pointer->LocalPosition().x, 2, 1e-3);
  world.StepSeconds(1);
  EXPECT_NEAR(pointer->LocalPosition().x, 0, 1e-3) << "a loop ends where it began";
  EXPECT_FLOAT_EQ(pointer->LocalPosition().y, 3);

  ASSERT_EQ(announced, (std::vector<float>{2, 3, 2}));
  EXPECT_GE(announcedAt[1], 1.5f) << "nothing changed while the pointer crossed the gap";
  EXPECT_LE(announcedAt[2], 0.5f);
  gauge.StopMovePointer();
  EXPECT_EQ(final, std::vector<float>{2});
}

TEST_F(MultiplierTest, RotatingSweepTurnsBetweenTheEndsAndInverseStartsAtTheSecond) {
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse);
    // Two frames of the sweep land on 0 exactly; a gap around it keeps them off a shared boundary.
    Json panel = Panel("LocalRotate", {-60, 60}, {Zone(1, {-60, -0.5f}), Zone(2, {0.5f, 60})});
    panel["components"][0]["fields"]["isInverseMove"] = inverse;
    // Both passes record into the same fixture, so the first pass's values must go before the new
    // panel starts announcing.
    announced.clear();
    MultiplierBonusPanel& gauge = MakePanel(panel);
    world.StepSeconds(1);
    EXPECT_EQ(announced, (inverse ? std::vector<float>{2, 1} : std::vector<float>{1, 2}));
    world.StepSeconds(1);
    // The way back enters the starting zone again, which adds a third value.
    EXPECT_EQ(announced.size(), 3u);
    gauge.StopMovePointer();
  }
}

// For 20 to 80 the step is 50: the first zone ends at 70, and the second would end at 120 but is
// cut to 80. Ranges centred on zero divide evenly, as 120 / 4 = 30.
TEST_F(MultiplierTest, AverageValuesDividesTheRangeIntoEqualZonesKeptWithinIt) {
  struct Case {
    engine::Vec2 range;
    int zones;
    std::vector<Range> expected;
  };
  const Case cases[] = {
      {{-60, 60}, 4, {{-60, -30}, {-30, 0}, {0, 30}, {30, 60}}},
      {{20, 80}, 2, {{20, 70}, {70, 80}}},  // the step is (|20| + |80|) ÷ 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.x);
    Json zones = Json::array();
    for (int i = 0; i < c.zones; ++i) zones.push_back(Zone(static_cast<float>(i + 1), {0, 0}));
    MultiplierBonusPanel& gauge = MakePanel(Panel("LocalMove", c.range, zones));

    gauge.AverageValues();

    EXPECT_EQ(Zones(gauge), c.expected);
    for (const MultipierBonusData& zone : gauge.MultiplierBonusDatas()) EXPECT_EQ(zone.GlobalRange(), c.range);
  }
}

TEST_F(MultiplierTest, InitRangesMakesOneZoneCoveringAnEmptyGauge) {
  MultiplierBonusPanel& gauge = MakePanel(Panel("LocalMove", {-1, 1}, Json::array()));

  gauge.InitRanges();

  EXPECT_EQ(Zones(gauge), (std::vector<Range>{{-1, 1}}));
}

TEST_F(MultiplierTest, RecalculatingAnEditedZoneMovesItsNeighboursSharedEnds) {
  MultiplierBonusPanel& gauge = MakePanel(
      Panel("LocalMove", {-60, 60}, {Zone(1, {-60, -30}), Zone(2, {-30, 0}), Zone(3, {0, 30}), Zone(4, {30, 60})}));
  std::vector<MultipierBonusData>& zones = gauge.MultiplierBonusDatas();
  // Each zone is given its gauge first, since recalculating one also moves the ends of its
  // neighbours.
  for (MultipierBonusData& zone : zones) zone.Init(gauge);

  // The edits build on one another, so each expected layout starts from the previous one. Here the
  // first zone's maximum follows to -40 and the third's minimum to 10.
  zones[1].ChangeOffset({-40, 10});
  zones[1].Recalculate();
  EXPECT_EQ(Zones(gauge), (std::vector<Range>{{-60, -40}, {-40, 10}, {10, 30}, {30, 60}}));

  // The minimum stops at -40, where the second zone begins, so the two zones now overlap from -40
  // to 10.
  zones[2].ChangeMinOffsetValue(-50);  // dragged below its neighbour's minimum: pulled back, nothing else moves
  zones[2].Recalculate();
  EXPECT_EQ(Zones(gauge), (std::vector<Range>{{-60, -40}, {-40, 10}, {-40, 30}, {30, 60}}));

  zones[0].ChangeOffset({-55, -20});  // the first zone starts at the range's first end
  zones[0].Recalculate();
  EXPECT_EQ(Zones(gauge)[0], (Range{-60, -20}));
  EXPECT_EQ(Zones(gauge)[1], (Range{-20, 10}));

  zones[3].ChangeMaxOffsetValue(50);  // the last zone ends at the range's second end
  zones[3].Recalculate();
  EXPECT_EQ(Zones(gauge)[3], (Range{30, 60}));
}

// One valid zone is followed by an object with an unknown key and a bare number. Both messages
// must appear in one error, so parsing has to continue past the first mistake.
TEST_F(UiTest, MultiplierZonesInLevelFilesNameTheirMistakes) {
  auto parsed = world.Assets().ParseTemplate(
      Json{{"root", Panel("LocalMove", {0, 1}, {Zone(1, {0, 1}), {{"multiplier", 2}}, 3})}}.dump(), "gauge.json");
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.Error().Text().find("unknown zone key \"multiplier\""), std::string::npos) << parsed.Error().Text();
  EXPECT_NE(parsed.Error().Text().find("expected a zone"), std::string::npos) << parsed.Error().Text();
}

}  // namespace
}  // namespace ui_test
