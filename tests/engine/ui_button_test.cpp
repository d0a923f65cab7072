#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/stepping_world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {
namespace {

using Clicks = std::vector<std::string>;

// A world with buttons on a canvas of one canvas unit per pixel, so canvas and screen positions agree. Each button
// notes its clicks by name.
struct ButtonBoard {
  Canvas& AddCanvas(const std::string& name, int sortOrder = 0) {
    Canvas& added = world.CreateObject(name).AddComponent<Canvas>();
    added.SetSortOrder(sortOrder);
    return added;
  }

  // A 100 × 100 button centred on `center`, measured from the parent rect's top-left corner.
  Button& AddButton(const std::string& name, Transform& parent, Vec2 center) {
    RectTransform& rect = world.CreateObject(name, &parent).AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition(center);
    Button& button = rect.gameObject().AddComponent<Button>();
    button.OnClick().Subscribe([this, name] { clicks.push_back(name); });
    return button;
  }

  // A full-screen element with a canvas group, as a window is.
  CanvasGroup& AddWindow(const std::string& name, Transform& parent) {
    RectTransform& rect = world.CreateObject(name, &parent).AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return rect.gameObject().AddComponent<CanvasGroup>();
  }

  void Press(Vec2 at) {
    world.Pointer().SetPointer(true, at);
    world.StepFrame();
  }
  void MoveTo(Vec2 at) {
    world.Pointer().SetPointer(true, at);
    world.StepFrame();
  }
  void Release(Vec2 at) {
    world.Pointer().SetPointer(false, at);
    world.StepFrame();
  }
  void Tap(Vec2 at) {
    Press(at);
    Release(at);
  }
  Clicks TakeClicks() { return std::exchange(clicks, {}); }

  SteppingWorld world;
  Canvas& canvas = AddCanvas("Canvas");
  Clicks clicks;
};

class UiButtons : public ::testing::Test, protected ButtonBoard {};

constexpr Vec2 kLeft{100, 100};
constexpr Vec2 kRight{300, 100};
constexpr Vec2 kNowhere{600, 600};

TEST_F(UiButtons, AClickIsAReleaseOverTheButtonThatWasPressed) {
  AddButton("left", canvas.transform(), kLeft);
  AddButton("right", canvas.transform(), kRight);

  Press(kLeft);
  EXPECT_TRUE(clicks.empty()) << "nothing on the press";
  Release(kLeft);
  EXPECT_EQ(TakeClicks(), Clicks{"left"});

  // Pressed on one button, released on the other.
  Press(kLeft);
  MoveTo(kRight);
  Release(kRight);
  // Pressed beside every button, released on one.
  Press(kNowhere);
  Release(kRight);
  // Pressed on a button, released beside it.
  Press(kRight);
  Release(kNowhere);
  EXPECT_TRUE(clicks.empty());

  // Dragged off and back before the release: still a click.
  Press(kRight);
  MoveTo(kNowhere);
  Release(kRight);
  EXPECT_EQ(TakeClicks(), Clicks{"right"});
}

TEST_F(UiButtons, APressAndReleaseBetweenTwoFramesStillClick) {
  AddButton("left", canvas.transform(), kLeft);
  world.Pointer().SetPointer(true, kLeft);
  world.Pointer().SetPointer(false, kLeft);
  world.StepFrame();
  EXPECT_EQ(clicks, Clicks{"left"});
}

// The UI is laid out again only when something changed, and always for a press: what happened to the buttons over
// quiet frames counts at the next tap.
TEST_F(UiButtons, ChangesDuringFramesWithoutThePointerCountAtTheNextTap) {
  Button& left = AddButton("left", canvas.transform(), kLeft);
  Button& right = AddButton("right", canvas.transform(), kRight);
  world.StepFrames(5);

  left.transform().SetLocalPosition({kNowhere.x, kNowhere.y, 0});  // moved by code, as a tween does
  world.DestroyImmediate(right.gameObject());
  AddButton("new", canvas.transform(), kRight);
  world.StepFrames(5);
  Tap(kNowhere);
  Tap(kLeft);
  Tap(kRight);
  EXPECT_EQ(TakeClicks(), (Clicks{"left", "new"}));
}

TEST(UiButtonBlocking, WhatStopsAClickAndWhatLetsThePressThrough) {
  struct Case {
    const char* what;
    std::function<void(Button& front, CanvasGroup& window)> setUp;
    Clicks expected;  // the front button lies over the one behind
  };
  const Case cases[] = {
      {"an open window", [](Button&, CanvasGroup&) {}, {"front"}},
      {"a window that is not interactable still catches the press",
       [](Button&, CanvasGroup& window) { window.SetInteractable(false); },
       {}},
      {"a window that does not block raycasts lets the press through",
       [](Button&, CanvasGroup& window) { window.SetBlocksRaycasts(false); },
       {"behind"}},
      {"a closed window",
       [](Button&, CanvasGroup& window) {
         window.SetAlpha(0);
         window.SetInteractable(false);
         window.SetBlocksRaycasts(false);
       },
       {"behind"}},
      {"a disabled group has no say",
       [](Button&, CanvasGroup& window) {
         window.SetInteractable(false);
         window.SetEnabled(false);
       },
       {"front"}},
      {"a button that is not interactable", [](Button& front, CanvasGroup&) { front.SetInteractable(false); }, {}},
      {"an inactive button", [](Button& front, CanvasGroup&) { front.gameObject().SetActive(false); }, {"behind"}},
      {"a disabled button", [](Button& front, CanvasGroup&) { front.SetEnabled(false); }, {"behind"}},
      {"a button scaled to nothing",
       [](Button& front, CanvasGroup&) {
         front.transform().SetLocalScale({0, 0, 1});
       },
       {"behind"}},
      {"a group of the button's own that ignores the closed window around it",
       [](Button& front, CanvasGroup& window) {
         window.SetInteractable(false);
         window.SetBlocksRaycasts(false);
         front.gameObject().AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
       },
       {"front"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonBoard board;
    board.AddButton("behind", board.canvas.transform(), kLeft);
    CanvasGroup& window = board.AddWindow("window", board.canvas.transform());
    Button& front = board.AddButton("front", window.transform(), kLeft);
    c.setUp(front, window);
    board.Tap(kLeft);
    EXPECT_EQ(board.clicks, c.expected);
    // The query the game judges taps by agrees with what a click does.
    EXPECT_EQ(board.world.Ui().IsClickableButtonAt(kLeft), !c.expected.empty());
    EXPECT_FALSE(board.world.Ui().IsClickableButtonAt(kNowhere));
  }
}

TEST_F(UiButtons, TheTopmostButtonTakesThePressBySortOrderThenHierarchyOrder) {
  Button& parent = AddButton("parent", canvas.transform(), kLeft);
  AddButton("child", parent.transform(), {50, 50});  // over the parent's centre
  AddButton("first sibling", canvas.transform(), kRight);
  AddButton("second sibling", canvas.transform(), kRight);
  Tap(kLeft);
  EXPECT_EQ(TakeClicks(), Clicks{"child"}) << "a child is drawn over its parent";
  Tap(kRight);
  EXPECT_EQ(TakeClicks(), Clicks{"second sibling"}) << "a later sibling is drawn over an earlier one";

  // A canvas sorted lower is under `canvas` although enabled later; one sorted higher is over it.
  Canvas& other = AddCanvas("other", -1);
  AddButton("on the other canvas", other.transform(), kRight);
  Tap(kRight);
  EXPECT_EQ(TakeClicks(), Clicks{"second sibling"});
  other.SetSortOrder(1);
  Tap(kRight);
  EXPECT_EQ(TakeClicks(), Clicks{"on the other canvas"});

  // With equal sort orders, the canvas enabled last is on top.
  other.SetSortOrder(0);
  Tap(kRight);
  EXPECT_EQ(TakeClicks(), Clicks{"on the other canvas"});
  canvas.SetEnabled(false);
  canvas.SetEnabled(true);
  Tap(kRight);
  EXPECT_EQ(TakeClicks(), Clicks{"second sibling"});
}

// Notes the pointer state each Update sees.
class PointerProbe : public Behaviour {
 public:
  std::vector<std::string> seen;

 protected:
  void Update() override {
    const Input& pointer = world().Pointer();
    seen.push_back(std::string(pointer.PointerDown() ? "down" : "") + (pointer.PointerUp() ? "up" : ""));
  }
};

TEST_F(UiButtons, AClickDoesNotConsumeThePressForTheScene) {
  AddButton("left", canvas.transform(), kLeft);
  PointerProbe& probe = world.CreateObject("scene").AddComponent<PointerProbe>();
  world.StepFrame();
  probe.seen.clear();

  Tap(kLeft);
  world.Pointer().SetPointer(true, kLeft);
  world.Pointer().SetPointer(false, kLeft);
  world.StepFrame();
  EXPECT_EQ(clicks, (Clicks{"left", "left"}));
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"down", "up", "downup"}));
}

TEST_F(UiButtons, ClickHandlersMayDestroyOrDeactivateTheButton) {
  Button& deferred = AddButton("deferred", canvas.transform(), kLeft);
  deferred.OnClick().Subscribe([&] { world.Destroy(deferred.gameObject()); });
  Tap(kLeft);
  Tap(kLeft);
  EXPECT_EQ(TakeClicks(), Clicks{"deferred"}) << "destroyed at the end of the clicking frame";

  // Destroyed at once by the first handler: the handlers subscribed at the click still run.
  Button& immediate = AddButton("immediate", canvas.transform(), kLeft);
  bool laterHandlerRan = false;
  Ref<Button> alive = &immediate;
  immediate.OnClick().Subscribe([&] { world.DestroyImmediate(immediate.gameObject()); });
  immediate.OnClick().Subscribe([&] { laterHandlerRan = true; });
  Tap(kLeft);
  EXPECT_EQ(TakeClicks(), Clicks{"immediate"});
  EXPECT_TRUE(laterHandlerRan);
  EXPECT_FALSE(alive);

  Button& closing = AddButton("closing", canvas.transform(), kLeft);
  closing.OnClick().Subscribe([&] { canvas.gameObject().SetActive(false); });
  Tap(kLeft);
  Tap(kLeft);
  EXPECT_EQ(TakeClicks(), Clicks{"closing"}) << "its canvas is gone";
  canvas.gameObject().SetActive(true);
  Tap(kLeft);
  EXPECT_EQ(TakeClicks(), Clicks{"closing"});
}

TEST(UiButtonPress, APressedButtonThatGoesAwayBeforeTheReleaseIsNotClicked) {
  struct Case {
    const char* what;
    std::function<void(World&, Button&)> betweenPressAndRelease;
  };
  const Case cases[] = {
      {"destroyed", [](World& world, Button& b) { world.Destroy(b.gameObject()); }},
      {"deactivated", [](World&, Button& b) { b.gameObject().SetActive(false); }},
      {"made non-interactable", [](World&, Button& b) { b.SetInteractable(false); }},
      {"put in a non-interactable group",
       [](World&, Button& b) { b.gameObject().AddComponent<CanvasGroup>().SetInteractable(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonBoard board;
    Button& button = board.AddButton("button", board.canvas.transform(), kLeft);
    board.Press(kLeft);
    c.betweenPressAndRelease(board.world, button);
    board.MoveTo(kLeft);
    board.Release(kLeft);
    EXPECT_TRUE(board.clicks.empty());
  }
}

}  // namespace
}  // namespace engine
