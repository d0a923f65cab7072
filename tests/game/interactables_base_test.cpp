#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/type_registry.hpp"
#include "engine/math/math.hpp"
#include "game/interactables/interactable_base.hpp"
#include "tests/game/interactables_test_level.hpp"

namespace {

using interactables_test::FloorAt;
using interactables_test::Json;
using interactables_test::kSky;
using interactables_test::Vec3;

// The smallest interactable: it counts the taps it hears.
class TestInteractable : public Common::InteractableBase {
 public:
  void OnClicked() override { ++clicked; }
  void OnClickedOutside() override { ++clickedOutside; }

  int clicked = 0;
  int clickedOutside = 0;
};

// A highlight behaviour that counts the ghost's entries into its object's room.
class TestHighlight : public engine::Behaviour, public Common::IInteractableObjectHighlight {
 public:
  void OnPlayerEnteredRoom() override { ++told; }
  void Highlight() override {}
  void Unhighlight() override {}

  int told = 0;
};

// Four small tappable props besides the house's own furniture: the Lamp and the Clock in the Parlour, the Mirror in
// the Bedroom, each with its highlight on its own object, and the Rug in the Parlour, whose highlight sits on a child.
class InteractableBase : public interactables_test::LevelTest {
 protected:
  InteractableBase() {
    engine::TypeRegistry::Global().Register<TestInteractable>("Test.Interactable");
    engine::TypeRegistry::Global().Register<TestHighlight>("Test.Highlight");
    Json& furniture = NodeJson("Furniture")["children"];
    furniture.push_back(Prop("Lamp", {1.2f, 2, 1.2f}));
    furniture.push_back(Prop("Clock", {3, 2, 1.2f}));
    furniture.push_back(Prop("Mirror", {5, 2, 1.2f}));
    Json rug = Prop("Rug", {2.5f, 2.6f, 1.2f}, /*highlight=*/false);
    rug["children"] = {{{"name", "Fringe"}, {"components", {{{"type", "Test.Highlight"}}}}}};
    furniture.push_back(rug);
  }

  static Json Prop(const std::string& name, const Vec3& at, bool highlight = true) {
    Json components = {{{"type", "BoxCollider"}, {"fields", {{"size", {0.4f, 0.4f, 0.4f}}}}},
                       {{"type", "Common.Clickable"}},
                       {{"type", "Test.Interactable"}}};
    if (highlight) components.push_back({{"type", "Test.Highlight"}});
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", components}};
  }
  // A point just behind the front face of a prop.
  static Vec3 FrontOf(const Vec3& at) { return {at.x, at.y, at.z - 0.1f}; }

  TestInteractable& Interactable(const std::string& name) { return Get<TestInteractable>("Furniture/" + name); }
  int Told(const std::string& path) { return Get<TestHighlight>("Furniture/" + path).told; }
};

TEST_F(InteractableBase, EveryInteractableHearsExactlyOneOfTheTwoCallsPerTapOnATappableObject) {
  struct Case {
    const char* what;
    Vec3 point;
    int lampClicked, lampOutside, clockClicked, clockOutside;
  };
  const Case cases[] = {
      {"the Lamp", FrontOf({1.2f, 2, 1.2f}), 1, 0, 0, 1},
      {"the Clock", FrontOf({3, 2, 1.2f}), 0, 1, 1, 0},
      {"the floor, tappable but no interactable", FloorAt(3), 0, 1, 0, 1},
      {"nothing at all", kSky, 0, 0, 0, 0},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestInteractable& lamp = Interactable("Lamp");
    TestInteractable& clock = Interactable("Clock");
    lamp.clicked = lamp.clickedOutside = clock.clicked = clock.clickedOutside = 0;
    Tap(c.point);
    EXPECT_EQ(lamp.clicked, c.lampClicked);
    EXPECT_EQ(lamp.clickedOutside, c.lampOutside);
    EXPECT_EQ(clock.clicked, c.clockClicked);
    EXPECT_EQ(clock.clickedOutside, c.clockOutside);
  }
}

TEST_F(InteractableBase, TheGhostEnteringARoomTellsOnlyTheHighlightsOfTheObjectsInIt) {
  Build();
  // The ghost is placed in the Parlour: its first physics step enters it.
  EXPECT_EQ(log.Count("<b>Parlour</b>: Player entered"), 1u);
  EXPECT_EQ(Told("Lamp"), 1);
  EXPECT_EQ(Told("Clock"), 1);
  EXPECT_EQ(Told("Mirror"), 0);
  // A highlight on a child of the object is not the object's own.
  EXPECT_EQ(Told("Rug/Fringe"), 0);

  Tap(FloorAt(6));
  ASSERT_TRUE(world.StepUntil([&] { return log.Contains("<b>Bedroom</b>: Player entered"); }, 300));
  EXPECT_EQ(Told("Mirror"), 1);
  EXPECT_EQ(Told("Lamp"), 1);  // leaving a room says nothing
  EXPECT_EQ(Told("Clock"), 1);
}

TEST_F(InteractableBase, ShakeSwingsTheObjectForOnePointTwoSecondsFadingOutAndEndsWhereItStarted) {
  Build();
  engine::Transform& lamp = Interactable("Lamp").transform();
  const engine::Quat start = lamp.Rotation();
  Interactable("Lamp").Shake();

  float widestEarly = 0;  // first third
  float widestLate = 0;   // last sixth
  float widest = 0;
  for (int frame = 1; frame <= 72; ++frame) {  // 1.2 s
    world.StepFrame();
    const float angle = engine::math::Angle(start, lamp.Rotation());
    widest = std::max(widest, angle);
    if (frame <= 24) widestEarly = std::max(widestEarly, angle);
    if (frame > 60 && frame < 72) widestLate = std::max(widestLate, angle);
  }
  EXPECT_GT(widestEarly, 2.0f);
  // 8 degrees on each of the three axes at most.
  EXPECT_LE(widest, 8.0f * std::sqrt(3.0f) + 0.01f);
  EXPECT_LT(widestLate, widestEarly / 2);
  world.StepFrame();
  EXPECT_LT(engine::math::Angle(start, lamp.Rotation()), 1e-3f);
}

}  // namespace
