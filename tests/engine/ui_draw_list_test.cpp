/*
 * Checks which UI elements are handed over for drawing, in which order and with which screen
 * values. The tests build small hierarchies, ask the UI system for its draw lists, and compare
 * either the flattened names or the fields of single items. Changes to enabling, activity and sort
 * order are expected in the very next query, without a frame step; a deferred destroy needs one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {
namespace {

// What the front end would draw, as "<canvas>: <element> <element> …" lines, back to front.
std::vector<std::string> DrawnNames(World& world) {
  // An item stands for either an image or a text, so a null image means the text pointer is the
  // one to read.
  std::vector<std::string> lines;
  for (const UiCanvasDrawList& list : world.Ui().DrawLists()) {
    std::string line = list.canvas->Name() + ":";
    for (const UiDrawItem& item : list.items)
      line += " " + (item.image ? item.image->Name() : item.text->Name() + "(text)");
    lines.push_back(line);
  }
  return lines;
}

using Lines = std::vector<std::string>;

Canvas& AddCanvas(World& world, const std::string& name, int sortOrder = 0) {
  Canvas& canvas = world.CreateObject(name).AddComponent<Canvas>();
  canvas.SetSortOrder(sortOrder);
  return canvas;
}

Image& AddImage(World& world, const std::string& name, Transform& parent) {
  return world.CreateObject(name, &parent).AddComponent<Image>();
}

TEST(UiDrawList, CanvasesBySortOrderAndElementsInHierarchyOrder) {
  SteppingWorld world;
  // Created first but sorted at 5, so it must still come after the canvas sorted at 0: sort order
  // wins over creation order.
  Canvas& front = AddCanvas(world, "front", 5);
  Canvas& back = AddCanvas(world, "back");
  Image& panel = AddImage(world, "panel", back.transform());
  AddImage(world, "icon", panel.transform());
  Image& hidden = AddImage(world, "hidden", panel.transform());
  world.CreateObject("label", &panel.transform()).AddComponent<Text>();
  AddImage(world, "after panel", back.transform());
  // This object has no graphic and adds no name, yet the image below it must still be found.
  GameObject& plain = world.CreateObject("plain", &front.transform());
  AddImage(world, "under a plain object", plain.transform());

  hidden.SetEnabled(false);
  EXPECT_EQ(DrawnNames(world), (Lines{"back: panel icon label(text) after panel", "front: under a plain object"}));

  hidden.SetEnabled(true);
  // Takes the icon, the label and the newly enabled image out along with the panel, leaving one
  // element on this canvas.
  panel.gameObject().SetActive(false);
  front.SetSortOrder(-1);
  EXPECT_EQ(DrawnNames(world), (Lines{"front: under a plain object", "back: after panel"}));

  // A canvas below another canvas draws on its own, not as part of the outer one.
  Canvas& inner = world.CreateObject("inner", &back.transform()).AddComponent<Canvas>();
  AddImage(world, "inside inner", inner.transform());
  // Deactivating the outer canvas also silences the nested one, although that draws as a list of
  // its own.
  back.gameObject().SetActive(false);
  EXPECT_EQ(DrawnNames(world), (Lines{"front: under a plain object"}));
  back.gameObject().SetActive(true);
  EXPECT_EQ(DrawnNames(world), (Lines{"front: under a plain object", "back: after panel", "inner: inside inner"}));

  world.Destroy(back.gameObject());
  // The destroy is carried out during the frame, so the lists are read after it. The nested canvas
  // goes with its parent.
  world.StepFrame();
  EXPECT_EQ(DrawnNames(world), (Lines{"front: under a plain object"}));
}

TEST(UiDrawList, ItemsCarryTheirScreenRectScaleAndAlpha) {
  SteppingWorld world({.screenSize = {1440, 2560}});
  Canvas& canvas = AddCanvas(world, "canvas");
  canvas.SetScaling(Canvas::ScaleMode::ScaleWithScreenSize);  // two pixels per canvas unit
  CanvasGroup& window = world.CreateObject("window", &canvas.transform()).AddComponent<CanvasGroup>();
  window.SetAlpha(0.5f);
  Image& bar = AddImage(world, "bar", window.transform());
  bar.SetColor({1, 0, 0, 0.8f});
  // The fill amount must not shrink the item's rect, which is expected at its full width below.
  bar.SetFillAmount(0.25f);
  RectTransform& barRect = *bar.gameObject().GetComponent<RectTransform>();
  barRect.SetSizeDelta({200, 20});
  Text& label = world.CreateObject("label", &window.transform()).AddComponent<Text>();
  label.transform().SetLocalScale({1.5f, 1.5f, 1});

  const auto lists = world.Ui().DrawLists();
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].items.size(), 2u);
  const UiDrawItem& barItem = lists[0].items[0];
  EXPECT_EQ(barItem.image, &bar);
  EXPECT_EQ(barItem.text, nullptr);
  // The canvas is 720 × 1280 units, so the 200 × 20 bar centred at (360, 640) spans (260, 630) to
  // (460, 650). Two pixels per unit double that to (520, 1260) and (920, 1300).
  EXPECT_EQ(barItem.screenRect, (Rect{{520, 1260}, {920, 1300}}));
  EXPECT_EQ(barItem.screenRect, barRect.ScreenRect());
  // The image's colour alpha of 0.8 times the group's 0.5.
  EXPECT_FLOAT_EQ(barItem.alpha, 0.4f);
  EXPECT_EQ(barItem.pixelScale, Vec2(2, 2));
  const UiDrawItem& labelItem = lists[0].items[1];
  EXPECT_EQ(labelItem.text, &label);
  EXPECT_FLOAT_EQ(labelItem.alpha, 0.5f);
  // The label's own scale of 1.5 times the canvas's two pixels per unit.
  EXPECT_EQ(labelItem.pixelScale, Vec2(3, 3));
}

TEST(UiDrawList, ASecondGraphicOfOneKindOnAnObjectIsReportedAndIgnored) {
  SteppingWorld world;
  Canvas& canvas = AddCanvas(world, "canvas");
  Image& first = AddImage(world, "twice", canvas.transform());
  // Capturing starts before the second image is added, because the error is expected from adding
  // it and not from the later draw list query.
  LogCapture log;
  first.gameObject().AddComponent<Image>();
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"twice has a second enabled Image; only the first one takes part"}));
  const auto lists = world.Ui().DrawLists();
  ASSERT_EQ(lists[0].items.size(), 1u);
  EXPECT_EQ(lists[0].items[0].image, &first);
}

}  // namespace
}  // namespace engine
