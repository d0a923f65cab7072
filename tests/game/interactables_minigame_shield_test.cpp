/*
 * Runs the electric shield minigame in small levels written as JSON and judges it by panel height,
 * cover height, the state of the wires and a count of Finished signals. ShieldLevel and Wire
 * produce the object tree, BuildShield places it and starts the count, and tests that touch wires
 * call OpenFully before holding the pointer on them. Opening moves the panel first and the cover
 * second, while closing starts with the cover. Time advances in frames of 1/60 s, so durations are
 * checked just before and just after they should end.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/render/particle_effect.hpp"
#include "game/interactables/electric_shield.hpp"
#include "game/interactables/wire.hpp"
#include "tests/game/interactables_minigame_level.hpp"

namespace minigame_test {
namespace {

// The shield's panel rests at its closed marker, six units below the open one, in front of the main camera. Three
// wires a unit apart; the cover has no collider, so the pointer reaches the wires through it.
Json Wire(const std::string& name, float x) {
  // Component fields name other objects by their full path from the level root, so this prefix
  // must match the nesting built in ShieldLevel.
  const std::string path = "Level/Rig/Shield/" + name;
  // Colliders 0.2 wide at x -1, 0 and 1 leave gaps of 0.8, so holding one wire cannot touch its
  // neighbour.
  return Node(name, {x, 0, 0},
              {Component("BoxCollider", {{"size", {0.2, 1.5, 0.2}}}),
               Component("Common.Wire", {{"_cut", path + "/Cut"},
                                         {"_normal", path + "/Normal"},
                                         {"_collider", path},
                                         {"_particleSys", path + "/Sparks"}})},
              {{"children",
                {Node("Normal", {0, 0, 0}), Node("Cut", {0, 0, 0}),
                 Node("Sparks", {0, 0, 0}, {Component("ParticleEffect")})}}});
}

// Level and Rig sit at the origin, so panelHeight is also the panel's world height and compares
// directly with the markers at 0 and -6.
Json ShieldLevel(float panelHeight = -6, Json shieldFields = Json::object()) {
  Json fields = {{"_wires", {"Level/Rig/Shield/Wire 1", "Level/Rig/Shield/Wire 2", "Level/Rig/Shield/Wire 3"}},
                 {"_cover", "Level/Rig/Shield/Cover"},
                 {"_openDestination", "Level/Rig/Open"},
                 {"_closeDestination", "Level/Rig/Closed"}};
  // Keys in shieldFields replace the defaults of the same name and leave the others, which lets a
  // test null out a single reference.
  fields.update(shieldFields);
  return Node("Level", {0, 0, 0}, Json::array(),
              {{"children",
                {Node("Camera", {0, 0, -10}, {Component("Camera")}, {{"tag", "MainCamera"}}),
                 Node("Utils", {0, 0, 0}, {Component("Common.Utils")}),
                 Node("Rig", {0, 0, 0}, Json::array(),
                      {{"children",
                        {Node("Open", {0, 0, 0}), Node("Closed", {0, -6, 0}),
                         Node("Shield", {0, panelHeight, 0}, {Component("Common.ElectricShield", fields)},
                              {{"children",
                                {Node("Cover", {0, 0, -0.1f}), Wire("Wire 1", -1), Wire("Wire 2", 0),
                                 Wire("Wire 3", 1)}}})}}})}}});
}

class ShieldTest : public MiniGameTest {
 protected:
  void BuildShield(const Json& level) {
    Build(level);
    // Subscribed before the first frame, so no signal is missed. The count is not reset here: a
    // test that builds twice must clear it itself.
    shield().Finished.Subscribe([this] { ++finished; });
    world.StepFrame();
  }
  Common::ElectricShield& shield() { return Get<Common::ElectricShield>("Rig/Shield"); }
  Common::Wire& wire(int number) { return Get<Common::Wire>("Rig/Shield/Wire " + std::to_string(number)); }
  float PanelHeight() { return Object("Rig/Shield").transform().Position().y; }
  // Local height, because the cover is a child of the panel: it stays 0 while the panel travels
  // and changes only when the cover itself moves.
  float CoverHeight() { return Object("Rig/Shield/Cover").transform().LocalPosition().y; }

  // Opens the shield and waits until the cover has bared the wires.
  void OpenFully() {
    shield().Open();
    ASSERT_TRUE(world.StepUntil([this] { return CoverHeight() == -0.5f; }, 4 * 60));
  }
  // Holds the pointer on a wire for `frames` frames, then lets go.
  void Rub(int number, int frames = 1) {
    for (int i = 0; i < frames; ++i) HoldOn(Object("Rig/Shield/Wire " + std::to_string(number)).transform().Position());
    Release();
  }

  int finished = 0;
};

TEST_F(ShieldTest, OpeningCoversAGrowingShareOfTheWayThenLowersTheCover) {
  BuildShield(ShieldLevel());
  shield().Open();

  // The share starts at 0.6 × dt and grows by as much each frame; each frame covers that share of what remains.
  float expected = -6, share = 0.6f / 60;
  for (int frame = 0; frame < 3; ++frame) {
    world.StepFrame();
    // The share grows before it is used, so the first frame moves by 0.02, not 0.01: -6 becomes
    // -5.88, then 0.03 gives -5.7036 and 0.04 gives about -5.4755.
    share += 0.6f / 60;
    expected += (0 - expected) * share;
    EXPECT_NEAR(PanelHeight(), expected, 1e-4f) << "frame " << frame;
    EXPECT_EQ(CoverHeight(), 0) << "the cover waits for the panel";
  }

  // Lands exactly on the marker once the share reaches 1: 1 / 0.6 s at most, give or take a frame of rounding.
  int frames = 3;
  // After n frames the share is (n + 1) × 0.01, which reaches 1 at frame 99. The cap of 103 ends
  // the loop if the panel never lands, and then the upper bound below fails too.
  while (PanelHeight() != 0 && frames < 103) {
    world.StepFrame();
    ++frames;
  }
  EXPECT_EQ(PanelHeight(), 0);
  EXPECT_GE(frames, 99);
  EXPECT_LE(frames, 102);

  // The two waits add up to 0.55 s, so the cover is caught partway first and then at rest after
  // its 0.5 s.
  world.StepSeconds(0.25);
  EXPECT_LT(CoverHeight(), 0);
  EXPECT_GT(CoverHeight(), -0.5f);
  world.StepSeconds(0.3);
  EXPECT_EQ(CoverHeight(), -0.5f);
  EXPECT_EQ(PanelHeight(), 0);
}

TEST_F(ShieldTest, CuttingShowsTheCutModelAndPlaysTheSparks) {
  BuildShield(ShieldLevel());
  EXPECT_FALSE(wire(2).CutWire()->ActiveSelf()) << "the cut model is hidden before the first frame";
  EXPECT_TRUE(wire(2).NormalWire()->ActiveSelf());
  OpenFully();

  Rub(2);

  EXPECT_TRUE(wire(2).IsCut());
  EXPECT_FALSE(wire(2).NormalWire()->ActiveSelf());
  EXPECT_TRUE(wire(2).CutWire()->ActiveSelf());
  EXPECT_TRUE(Get<engine::ParticleEffect>("Rig/Shield/Wire 2/Sparks").IsPlaying());
  EXPECT_FALSE(wire(1).IsCut());
  EXPECT_FALSE(wire(3).IsCut());
  EXPECT_FALSE(Get<engine::ParticleEffect>("Rig/Shield/Wire 1/Sparks").IsPlaying());
}

TEST_F(ShieldTest, APointerThatIsNotHeldCutsNothing) {
  BuildShield(ShieldLevel());
  OpenFully();
  // The pointer rests over the wire without being pressed.
  world.Pointer().SetPointer(false, ScreenPointOf(Object("Rig/Shield/Wire 1").transform().Position()));
  world.StepFrames(5);
  EXPECT_FALSE(wire(1).IsCut());
}

// The parameter lists wire numbers, 1 to 3, in the order they are cut.
class ShieldCutOrderTest : public ShieldTest, public ::testing::WithParamInterface<std::array<int, 3>> {};

TEST_P(ShieldCutOrderTest, ClosesOnceCloseDelayAfterTheLastCut) {
  BuildShield(ShieldLevel());
  OpenFully();
  const std::array<int, 3> order = GetParam();
  for (int i = 0; i < 3; ++i) {
    // The last wire is held on for a while: it keeps being cut, which must not close the panel twice.
    Rub(order[i], i == 2 ? 10 : 1);
    // Checks the uncut wires as well: with order 3, 1, 2, after the second cut wires 3 and 1 are
    // cut and 2 is not.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(wire(order[j]).IsCut(), j <= i) << "after cutting wire " << order[i];
  }
  // The cut happens as the ten-frame hold begins, not when it ends, so the delay is counted from
  // there.
  const double lastCut = world.Time().Time() - 10.0 / 60;

  // About 0.17 s have already passed since the cut, so this steps only the remaining 0.78 s or so.
  // The next wait crosses the one-second mark, to 1.05 s.
  world.StepSeconds(lastCut + 0.95 - world.Time().Time());
  EXPECT_EQ(CoverHeight(), -0.5f) << "the panel waits for the close delay";
  world.StepSeconds(0.1);
  EXPECT_GT(CoverHeight(), -0.5f) << "the cover rises once the delay is over";

  ASSERT_TRUE(world.StepUntil([this] { return finished > 0; }, 7 * 60));
  EXPECT_EQ(PanelHeight(), -6);
  EXPECT_EQ(CoverHeight(), 0);
  // Extra time for a second closing, caused by the long hold, to show up as a second Finished.
  world.StepSeconds(3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(PanelHeight(), -6);
}

// Three of the six orders, chosen so that each wire comes first once, second once and last once.
INSTANTIATE_TEST_SUITE_P(AnyOrder, ShieldCutOrderTest,
                         ::testing::Values(std::array<int, 3>{1, 2, 3}, std::array<int, 3>{3, 1, 2},
                                           std::array<int, 3>{2, 3, 1}));

TEST_F(ShieldTest, AnInactiveWireCannotBeCutAndKeepsThePanelOpen) {
  // Wire 2's component is on an inactive object while the volume it answers to stays in play.
  Json level = ShieldLevel();
  // Children are picked by position: Rig is the third child of the level, Shield the third of Rig,
  // and Wire 2 follows Cover and Wire 1. Reordering ShieldLevel breaks these indices.
  Json& shieldNode = level["children"][2]["children"][2];
  Json& wire2 = shieldNode["children"][2];
  // A copy, not a reference, since the collider is erased from the wire below.
  const Json volume = wire2["components"][0];
  wire2["active"] = false;
  // Must precede the erase, which shifts the wire component from index 1 to 0.
  wire2["components"][1]["fields"]["_collider"] = "Level/Rig/Shield/Wire 2 Volume";
  wire2["components"].erase(0);
  // Comes last because growing the children array may move its elements and leave wire2 dangling.
  // The volume sits at x 0, where Rub(2) aims.
  shieldNode["children"].push_back(Node("Wire 2 Volume", {0, 0, 0}, {volume}));
  BuildShield(level);
  OpenFully();

  Rub(1);
  Rub(2, 5);
  Rub(3);

  EXPECT_FALSE(wire(2).IsCut());
  // Well past the one-second close delay, so a panel that counted only the two cut wires would
  // have begun closing.
  world.StepSeconds(3);
  EXPECT_EQ(CoverHeight(), -0.5f);
  EXPECT_EQ(finished, 0);
}

TEST_F(ShieldTest, OpeningEndsAtOnceAtOrAboveTheOpenHeight) {
  for (const float start : {0.0f, 0.5f}) {
    SCOPED_TRACE(start);
    BuildShield(ShieldLevel(start));
    shield().Open();
    world.StepFrame();
    EXPECT_EQ(PanelHeight(), start) << "the panel stays where it is";
    EXPECT_LT(CoverHeight(), 0) << "the cover lowers at once";
    // Both passes share one world, so the old level is removed and a frame run before the next is
    // built.
    world.Destroy(*root);
    world.StepFrame();
  }
}

TEST_F(ShieldTest, ClosingAtOrBelowTheClosedHeightFinishesAsTheCoverCloses) {
  for (const float start : {-6.0f, -7.0f}) {
    SCOPED_TRACE(start);
    // The counter outlives each pass; without the reset the second would start at 1 and fail the
    // first check.
    finished = 0;
    BuildShield(ShieldLevel(start));
    shield().Close();
    world.StepSeconds(0.45);
    EXPECT_EQ(finished, 0) << "the cover's 0.5 s come first";
    world.StepSeconds(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(PanelHeight(), start);
    world.Destroy(*root);
    world.StepFrame();
  }
}

TEST_F(ShieldTest, AMissingMarkerIsReportedAndTheGameGoesOn) {
  // The null overrides the marker's path through the update in ShieldLevel.
  BuildShield(ShieldLevel(-6, {{"_closeDestination", nullptr}}));
  shield().Close();
  world.StepSeconds(0.55);
  EXPECT_EQ(finished, 1) << "without its marker the panel stays put and finishes";
  // Exactly one error over some 33 frames: the missing marker is not reported again on every
  // frame.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace minigame_test
