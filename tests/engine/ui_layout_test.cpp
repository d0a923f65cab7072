/*
 * Checks where rect transforms end up, given anchors, pivots, size deltas, scales and the screen
 * size. The fixture supplies a canvas that fits its width, and the tests place elements below it
 * and compare canvas rects, in canvas units, or screen rects, in pixels. Rects are computed from
 * the current state when asked for, while Transform positions catch up with a changed canvas in
 * the next frame, so some tests step a frame first. A separate test covers the canvas scale factor
 * itself. The y axis points down throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/testing/stepping_world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {
namespace {

// Untouched, this is a 100 × 100 element centred on its parent. Where both anchors coincide on an
// axis, the size delta is the size itself; where they differ, it is added to the span between
// them.
struct Layout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};
};

// Sets each layout value explicitly, so the expected numbers rest on `Layout` and not on the
// component's own defaults.
RectTransform& AddElement(World& world, const std::string& name, Transform& parent, const Layout& layout) {
  RectTransform& rect = world.CreateObject(name, &parent).AddComponent<RectTransform>();
  rect.SetAnchors(layout.anchorMin, layout.anchorMax);
  rect.SetPivot(layout.pivot);
  rect.SetSizeDelta(layout.sizeDelta);
  rect.SetAnchoredPosition(layout.anchoredPosition);
  return rect;
}

// Compares edge by edge with a small tolerance, since scaling and anchoring in floats may not give
// exact values.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  constexpr float kTolerance = 1e-3f;
  EXPECT_NEAR(actual.min.x, expected.min.x, kTolerance) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, kTolerance) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, kTolerance) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, kTolerance) << what;
}

// A portrait layout made for 720 × 1280 and fitted to the screen's width.
class UiLayout : public ::testing::Test {
 protected:
  // Matching by width alone keeps the canvas 720 units wide on each screen, and the height in
  // units follows the screen's shape.
  UiLayout() {
    canvas.SetScaling(Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution({720, 1280});
    canvas.SetMatchWidthOrHeight(0);
  }

  // Declaration order matters: the canvas is created in the world, and the root is taken from the
  // canvas, so each must be initialized after the one before it.
  SteppingWorld world;
  Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
  Transform& root = canvas.transform();
};

TEST_F(UiLayout, AnchorsPivotAndSizePlaceRectsAtEveryScreenSize) {
  // Anchored to the bottom right. On the reference screen the pivot sits at (720 - 10, 1280 - 20)
  // = (710, 1260), and as it is the rect's own bottom-right corner, the rect starts at (610,
  // 1210).
  RectTransform& corner = AddElement(world, "corner", root,
                                     {.anchorMin = {1, 1},
                                      .anchorMax = {1, 1},
                                      .pivot = {1, 1},
                                      .sizeDelta = {100, 50},
                                      .anchoredPosition = {-10, -20}});
  // Stretched across the width: the span of 720 plus a delta of -40 gives 680, centred on x = 360,
  // so it runs from 20 to 700. The height is not stretched and is simply 80.
  RectTransform& topBar = AddElement(world, "top bar", root,
                                     {.anchorMin = {0, 0},
                                      .anchorMax = {1, 0},
                                      .pivot = {0.5f, 0},
                                      .sizeDelta = {-40, 80},
                                      .anchoredPosition = {0, 10}});
  // Covers (160, 540) to (560, 740) on the reference screen. The fill is therefore 200 - 20 = 180
  // high, and its left edge is at 160 + 10 = 170.
  RectTransform& panel = AddElement(world, "panel", root, {.sizeDelta = {400, 200}});
  // Stretched over the panel's height, pinned to its left edge.
  RectTransform& fill = AddElement(world, "fill", panel.transform(),
                                   {.anchorMin = {0, 0},
                                    .anchorMax = {0, 1},
                                    .pivot = {0, 0.5f},
                                    .sizeDelta = {150, -20},
                                    .anchoredPosition = {10, 0}});

  struct Case {
    Vec2 screen;
    Rect corner, topBar, fill;
  };
  const Case cases[] = {
      // The reference screen: one canvas unit per pixel.
      {{720, 1280}, {{610, 1210}, {710, 1260}}, {{20, 10}, {700, 90}}, {{170, 550}, {320, 730}}},
      // Twice the reference: the same layout at twice the size.
      {{1440, 2560}, {{1220, 2420}, {1420, 2520}}, {{40, 20}, {1400, 180}}, {{340, 1100}, {640, 1460}}},
      // A taller phone: the canvas grows downwards; the corner follows the bottom, the panel stays centred.
      {{720, 1560}, {{610, 1490}, {710, 1540}}, {{20, 10}, {700, 90}}, {{170, 690}, {320, 870}}},
  };
  for (const Case& c : cases) {
    // No frame is stepped after this: the screen rects must already reflect the new size.
    world.SetScreenSize(c.screen);
    const std::string at = " at " + std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
    ExpectRect(corner.ScreenRect(), c.corner, "corner" + at);
    ExpectRect(topBar.ScreenRect(), c.topBar, "top bar" + at);
    ExpectRect(fill.ScreenRect(), c.fill, "fill" + at);
    // Sizes and anchored positions are in canvas units and must not vary with the screen.
    EXPECT_EQ(fill.Size(), Vec2(150, 180)) << at;
    EXPECT_EQ(corner.AnchoredPosition(), Vec2(-10, -20)) << at;
  }
}

TEST_F(UiLayout, SetWidthKeepsHeightAnchorsAndThePivotsPlace) {
  RectTransform& panel = AddElement(world, "panel", root, {.sizeDelta = {400, 200}});
  RectTransform& fill = AddElement(world, "fill", panel.transform(),
                                   {.anchorMin = {0, 0},
                                    .anchorMax = {0, 1},
                                    .pivot = {0, 0.5f},
                                    .sizeDelta = {150, -20},
                                    .anchoredPosition = {10, 0}});
  const Rect before = fill.CanvasRect();

  // Goes through zero on purpose: an emptied bar must keep its height and be able to grow again.
  fill.SetWidth(0);
  EXPECT_EQ(fill.Width(), 0);
  EXPECT_EQ(fill.Height(), 180);
  fill.SetWidth(300);
  EXPECT_EQ(fill.Size(), Vec2(300, 180));
  EXPECT_EQ(fill.SizeDelta(), Vec2(300, -20));
  EXPECT_EQ(fill.AnchorMin(), Vec2(0, 0));
  EXPECT_EQ(fill.AnchorMax(), Vec2(0, 1));
  // The pivot is on the left edge, so that edge stays at x = 170 and the right one moves from 320
  // to 470.
  ExpectRect(fill.CanvasRect(), {before.min, {before.min.x + 300, before.max.y}}, "fill grown from its left edge");

  // A stretched width is set through the size delta as well.
  RectTransform& stretched = AddElement(world, "stretched", panel.transform(),
                                        {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  stretched.SetWidth(100);
  EXPECT_EQ(stretched.Size(), Vec2(100, 200));
  // The anchors span the panel's 400 units, so a width of 100 needs a delta of 100 - 400 = -300.
  EXPECT_EQ(stretched.SizeDelta(), Vec2(-300, 0));
}

TEST_F(UiLayout, TransformPositionsFollowTheAnchorsWhenTheScreenChanges) {
  RectTransform& button = AddElement(
      world, "button", root,
      {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {200, 100}, .anchoredPosition = {0, -100}});
  // The Transform holds the pivot in canvas units, which is what code that moves UI objects reads.
  EXPECT_EQ(button.transform().Position(), Vec3(360, 1180, 0));

  world.SetScreenSize({720, 1560});
  // The stale value is part of the contract: code that reads a Transform between a screen change
  // and the next frame still sees the old place.
  EXPECT_EQ(button.transform().Position(), Vec3(360, 1180, 0)) << "Transforms move in the UI pass";
  ExpectRect(button.ScreenRect(), {{260, 1410}, {460, 1510}}, "the rect is right at once");
  world.StepFrame();
  EXPECT_EQ(button.transform().Position(), Vec3(360, 1460, 0));
  EXPECT_EQ(button.AnchoredPosition(), Vec2(0, -100));

  // Inactive elements (a pooled coin, a closed window) stay anchored as well.
  RectTransform& pooled =
      AddElement(world, "pooled", root, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .anchoredPosition = {-50, -50}});
  pooled.gameObject().SetActive(false);
  // On the taller screen the pooled element's anchor put its pivot at y = 1560 - 50 = 1510. The
  // shrink must bring it to 1230 although the object is inactive.
  world.SetScreenSize({720, 1280});
  world.StepFrame();
  EXPECT_EQ(pooled.transform().Position(), Vec3(670, 1230, 0));
  EXPECT_EQ(button.transform().Position(), Vec3(360, 1180, 0));
}

TEST_F(UiLayout, ACanvasScaleChangedAfterQuietFramesStillMovesTheTransforms) {
  RectTransform& corner =
      AddElement(world, "corner", root, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .anchoredPosition = {-50, -50}});
  // Lets some frames pass with nothing to do, so that the scale change alone has to trigger the
  // new layout.
  world.StepFrames(3);
  EXPECT_EQ(corner.transform().Position(), Vec3(670, 1230, 0));

  canvas.SetScaling(Canvas::ScaleMode::ConstantPixelSize);
  canvas.SetConstantScale(2);  // the canvas is now 360 x 640 units
  world.StepFrame();
  // The bottom-right corner is now at (360, 640), and 50 units in from it is (310, 590).
  EXPECT_EQ(corner.transform().Position(), Vec3(310, 590, 0));
  canvas.SetConstantScale(4);
  world.StepFrame();
  // At scale 4 the canvas is 180 × 320 units, which gives (130, 270). A second change must be
  // noticed just like the first.
  EXPECT_EQ(corner.transform().Position(), Vec3(130, 270, 0));
}

TEST_F(UiLayout, MovingAndScalingTheTransformMovesAndScalesTheRect) {
  RectTransform& panel = AddElement(world, "panel", root, {.sizeDelta = {400, 200}});
  RectTransform& icon = AddElement(world, "icon", panel.transform(), {.sizeDelta = {40, 20}});
  ExpectRect(icon.CanvasRect(), {{340, 630}, {380, 650}}, "icon at the panel's centre");

  // What a position tween does: the Transform moves, and the anchored position reads the move.
  icon.transform().SetLocalPosition({50, -30, 0});
  // The two values agree here because the icon's anchor point coincides with the panel's pivot,
  // from which local positions are measured.
  EXPECT_EQ(icon.AnchoredPosition(), Vec2(50, -30));
  ExpectRect(icon.CanvasRect(), {{390, 600}, {430, 620}}, "moved icon");

  // Scale grows the rect about the pivot, and a parent's scale reaches its children.
  icon.transform().SetLocalPosition({0, 0, 0});
  icon.transform().SetLocalScale({2, 2, 1});
  // The 40 × 20 icon becomes 80 × 40 around its pivot at (360, 640), growing equally to both
  // sides.
  ExpectRect(icon.CanvasRect(), {{320, 620}, {400, 660}}, "icon at scale 2");
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  // Scales multiply down the hierarchy: 2 × 0.5 = 1 gives back the original rect.
  ExpectRect(icon.CanvasRect(), {{340, 630}, {380, 650}}, "icon at scale 2 in a panel at scale 0.5");
  panel.transform().SetLocalScale({0, 0, 1});
  // A parent scaled to zero must collapse the rect.
  EXPECT_EQ(icon.CanvasRect().Size(), Vec2(0, 0));
}

TEST_F(UiLayout, AnElementAddedInCodeStartsAtItsAnchorPoint) {
  GameObject& element = world.CreateObject("element", &root);
  element.transform().SetLocalPosition({20, 30, 0});  // before the rect transform: read as the anchored position
  // Adding the component must keep the offset already set. The canvas centre (360, 640) plus (20,
  // 30) puts the pivot at (380, 670), and the default size extends 50 units to each side.
  RectTransform& rect = element.AddComponent<RectTransform>();
  EXPECT_EQ(rect.AnchoredPosition(), Vec2(20, 30));
  EXPECT_EQ(rect.Size(), Vec2(100, 100));
  ExpectRect(rect.CanvasRect(), {{330, 620}, {430, 720}}, "default element");
  EXPECT_EQ(rect.transform().Position(), Vec3(380, 670, 0));
}

TEST_F(UiLayout, ObjectsWithoutARectTransformPassTheirParentsRectThrough) {
  RectTransform& panel = AddElement(world, "panel", root, {.sizeDelta = {400, 200}});
  GameObject& group = world.CreateObject("plain group", &panel.transform());
  // The panel's left edge is at 160, so this offset should move the corner's anchor point to x =
  // 260 and leave y at 540.
  group.transform().SetLocalPosition({100, 0, 0});
  RectTransform& corner =
      AddElement(world, "corner", group.transform(),
                 {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {10, 10}});
  // The panel's top-left corner, moved by the plain object's offset.
  ExpectRect(corner.CanvasRect(), {{260, 540}, {270, 550}}, "corner through a plain object");
  // The search for the canvas must also pass through the plain object.
  EXPECT_EQ(corner.GetCanvas(), &canvas);
}

TEST_F(UiLayout, ReparentingKeepsTheWorldPlaceAndMeasuresTheAnchorsInTheNewParent) {
  RectTransform& left = AddElement(world, "left", root, {.sizeDelta = {200, 200}, .anchoredPosition = {-200, 0}});
  RectTransform& right = AddElement(world, "right", root, {.sizeDelta = {200, 200}, .anchoredPosition = {200, 0}});
  RectTransform& badge = AddElement(world, "badge", left.transform(), {.sizeDelta = {20, 20}});
  // The badge sits at its parent's centre, (160, 640).
  const Rect before = badge.CanvasRect();

  badge.transform().SetParent(&right.transform());
  world.StepFrame();
  ExpectRect(badge.CanvasRect(), before, "badge after reparenting");
  // The new parent's centre is at x = 560, so staying at 160 reads as 160 - 560 = -400.
  EXPECT_EQ(badge.AnchoredPosition(), Vec2(-400, 0));

  // From now on it follows its new parent.
  right.SetSizeDelta({400, 200});
  ExpectRect(badge.CanvasRect(), before, "badge after its centre-anchored parent grew");
  // The pivot stays at x = 560 and becomes the left edge of the 400-wide rect, so the centre moves
  // to 760. The badge keeps its -400 from there and shifts by 200.
  right.SetPivot({0, 0.5f});
  EXPECT_EQ(badge.AnchoredPosition(), Vec2(-400, 0));
  EXPECT_NEAR(badge.CanvasRect().Center().x, before.Center().x + 200, 1e-3f);
}

TEST(UiCanvas, ScaleFactorFitsTheReferenceResolution) {
  struct Case {
    Canvas::ScaleMode mode;
    Vec2 screen;
    float match;
    float expected;
  };
  // Against a reference of 720 × 1280, a 1440 × 1280 screen has ratios of 2 in width and 1 in
  // height. Match 0 takes the first, match 1 the second, and 0.5 their geometric mean, the square
  // root of 2. A screen of zero width falls back to 1 and not to a factor of 0.
  const Case cases[] = {
      {Canvas::ScaleMode::ScaleWithScreenSize, {720, 1280}, 0, 1},
      {Canvas::ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0, 1.5f},
      {Canvas::ScaleMode::ScaleWithScreenSize, {1440, 1280}, 0, 2},  // fits the width
      {Canvas::ScaleMode::ScaleWithScreenSize, {1440, 1280}, 1, 1},  // fits the height
      {Canvas::ScaleMode::ScaleWithScreenSize, {1440, 1280}, 0.5f, std::sqrt(2.0f)},
      {Canvas::ScaleMode::ScaleWithScreenSize, {0, 1280}, 0, 1},  // a degenerate screen
      {Canvas::ScaleMode::ConstantPixelSize, {1440, 2560}, 0, 1},
  };
  for (const Case& c : cases) {
    SteppingWorld world({.screenSize = c.screen});
    Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.SetScaling(c.mode);
    canvas.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas.ScaleFactor(), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    // Canvas size times scale factor must give back the screen. The zero-width screen is checked
    // for its fallback factor alone.
    if (c.screen.x > 0) {
      EXPECT_NEAR(canvas.Size().x * canvas.ScaleFactor(), c.screen.x, 1e-3f);
      EXPECT_NEAR(canvas.Size().y * canvas.ScaleFactor(), c.screen.y, 1e-3f);
    }
  }

  SteppingWorld world;
  Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
  // No scale mode is set here, so this also shows that a new canvas uses the constant scale. Two
  // pixels per unit halve the 720 × 1280 screen to 360 × 640 units.
  canvas.SetConstantScale(2);
  EXPECT_EQ(canvas.Size(), Vec2(360, 640));
  RectTransform* rect = canvas.gameObject().GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr) << "a canvas brings its rect transform";
  EXPECT_EQ(rect->Size(), Vec2(360, 640));
  // In pixels the canvas still covers the whole screen, whatever its scale.
  EXPECT_EQ(rect->ScreenRect(), (Rect{{0, 0}, {720, 1280}}));
}

}  // namespace
}  // namespace engine
