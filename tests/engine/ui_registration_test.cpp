/*
 * Checks the path of a UI window from JSON text to pixels: the text is parsed into a template,
 * instantiated into a stepped world, and its components are read back for field values, screen
 * rectangles, draw order and clicks. Component types are registered before a file naming them is
 * parsed. A second test checks the error for an unknown enum name, and a third counts the heap
 * allocations made while a label's text changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_registration.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

// A window laid out for 720 × 1280: a level text near the top, a progress bar under it, a restart button in the
// bottom-right corner. Out-of-range values are brought into range.
constexpr const char* kWindow = R"({"root": {"name": "UI", "components": [
    {"type": "Canvas", "fields": {"sortOrder": 2, "renderCamera": "UI/Main Camera", "scaleMode": "ScaleWithScreenSize",
                                  "referenceResolution": [720, 1280], "matchWidthOrHeight": 0}}],
  "children": [
    {"name": "Main Camera", "components": [{"type": "Camera"}]},
    {"name": "Game window", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "CanvasGroup", "fields": {"alpha": 2, "interactable": true, "blocksRaycasts": true}}],
     "children": [
      {"name": "Level text", "position": [0, 60, 0], "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [400, 80]}},
        {"type": "Text", "fields": {"text": "LEVEL 1", "fontSize": 48, "align": "Center", "verticalAlign": "Middle",
                                    "color": [1, 1, 0]}}]},
      {"name": "Progress", "position": [0, 140, 0], "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                             "sizeDelta": [-100, 20]}},
        {"type": "Image", "fields": {"sprite": "bar", "fillAmount": 1.5}}]},
      {"name": "Restart", "position": [-80, -80, 0], "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [120, 120]}},
        {"type": "Image", "fields": {"sprite": "restart", "color": [1, 1, 1, 0.5]}},
        {"type": "Button", "fields": {"interactable": true}}]}
    ]}
  ]}})";

TEST(UiRegistration, AWindowFromAFileLaysOutDrawsAndClicks) {
  Log::SetEcho(false);
  RegisterRenderComponents();
  RegisterUiComponents();
  // The screen is twice the reference resolution of 720 × 1280. The canvas matches width only, so
  // its scale is 1440 / 720 = 2, and each rectangle expected below is the layout in canvas units
  // times 2.
  SteppingWorld world({.screenSize = {1440, 2560}});
  const auto window = world.Assets().ParseTemplate(kWindow, "ui/window.json");
  ASSERT_TRUE(window) << window.Error().Text();
  const auto root = Instantiate(world, **window);
  ASSERT_TRUE(root) << root.Error().Text();
  // Paths start below the root, so "Main Camera" here is the object the file's renderCamera field
  // calls "UI/Main Camera". The path must exist, because the result is dereferenced at once.
  auto find = [&](const char* path) -> GameObject& { return (*root)->transform().Find(path)->gameObject(); };

  const Canvas& canvas = *(*root)->GetComponent<Canvas>();
  EXPECT_EQ(canvas.SortOrder(), 2);
  EXPECT_EQ(canvas.RenderCamera(), find("Main Camera").GetComponent<Camera>());
  EXPECT_EQ(canvas.ScaleFactor(), 2);
  // The file says 2; alpha is limited to 1. The draw item's alpha at the end of this test relies
  // on it.
  EXPECT_EQ(find("Game window").GetComponent<CanvasGroup>()->Alpha(), 1);

  const Text& text = *find("Game window/Level text").GetComponent<Text>();
  EXPECT_EQ(text.GetText(), "LEVEL 1");
  EXPECT_EQ(text.FontSize(), 48);
  EXPECT_EQ(text.Align(), TextAlign::Center);
  EXPECT_EQ(text.VerticalAlign(), TextVerticalAlign::Middle);
  // The file gives three colour components, so alpha takes its default of 1.
  EXPECT_EQ(text.GetColor(), (Color{1, 1, 0, 1}));
  // The anchor is the middle of the top edge, (360, 0), and y grows downwards. The centre is
  // therefore (360, 60), and a size of 400 × 80 gives (160, 20) to (560, 100) before scaling.
  EXPECT_EQ(find("Game window/Level text").GetComponent<RectTransform>()->ScreenRect(), (Rect{{320, 40}, {1120, 200}}));

  const Image& bar = *find("Game window/Progress").GetComponent<Image>();
  EXPECT_EQ(bar.Sprite(), "bar");
  EXPECT_EQ(bar.FillAmount(), 1);
  // Anchors on both side edges make sizeDelta.x relative to the parent: 720 - 100 = 620 wide, from
  // x 50 to 670. The pivot on the top edge puts y at 140 to 160.
  EXPECT_EQ(find("Game window/Progress").GetComponent<RectTransform>()->ScreenRect(), (Rect{{100, 280}, {1340, 320}}));

  GameObject& restart = find("Game window/Restart");
  // Offsets from the bottom-right corner are negative: the centre is (720 - 80, 1280 - 80) = (640,
  // 1200), with 60 units to each side.
  EXPECT_EQ(restart.GetComponent<RectTransform>()->ScreenRect(), (Rect{{1160, 2280}, {1400, 2520}}));
  int clicks = 0;
  restart.GetComponent<Button>()->OnClick().Subscribe([&] { ++clicks; });
  // The pointer works in screen pixels, so the button's centre (640, 1200) becomes (1280, 2400).
  // Press and release get a frame each, and the pair must count as one click.
  world.Pointer().SetPointer(true, {1280, 2400});
  world.StepFrame();
  world.Pointer().SetPointer(false, {1280, 2400});
  world.StepFrame();
  EXPECT_EQ(clicks, 1);

  const auto lists = world.Ui().DrawLists();
  ASSERT_EQ(lists.size(), 1u);
  std::vector<const Object*> drawn;
  // An item refers to either an image or a text, and a null image marks a text. The cast gives
  // both branches a common pointer type.
  for (const UiDrawItem& item : lists[0].items)
    drawn.push_back(item.image ? static_cast<const Object*>(item.image) : item.text);
  // Items follow the order of the children in the file. The CanvasGroup and the Button add no
  // items of their own.
  EXPECT_EQ(drawn, (std::vector<const Object*>{&text, &bar, restart.GetComponent<Image>()}));
  // The image's own alpha of 0.5 times the group's limited alpha of 1; with the file's unlimited 2
  // it would be 1.
  EXPECT_FLOAT_EQ(lists[0].items[2].alpha, 0.5f);
}

TEST(UiRegistration, BadUiFieldsAreRefusedNamingTheField) {
  Log::SetEcho(false);
  RegisterUiComponents();
  SteppingWorld world;
  const auto parsed = world.Assets().ParseTemplate(
      R"({"root": {"name": "UI", "components": [{"type": "Canvas", "fields": {"scaleMode": "Stretch"}}]}})",
      "ui/bad.json");
  ASSERT_FALSE(parsed);
  const std::string message = parsed.Error().Text();
  // The message leads from the file to the object, then to the component and its field, so that an
  // author can find the mistake. It also lists a name that would be accepted.
  EXPECT_NE(message.find("ui/bad.json: UI: Canvas.scaleMode"), std::string::npos) << message;
  EXPECT_NE(message.find("ScaleWithScreenSize"), std::string::npos) << message;
}

// Labels and counters change during play (the victory window's "LEVEL 12 COMPLETED").
TEST(UiText, JoinsItsPartsAndChangesWithinItsRoomWithoutAllocating) {
  SteppingWorld world;
  Text& text = world.CreateObject("label").AddComponent<Text>();
  {
    // Counting starts after the label exists, so its creation is left out, and the block ends
    // before the longer texts below.
    const testing_support::AllocationCount allocations;
    text.SetText({"LEVEL ", "12", " COMPLETED"});
    EXPECT_EQ(text.GetText(), "LEVEL 12 COMPLETED");
    // Exactly kRoomBytes characters must still fit without the label allocating; the one
    // allocation counted belongs to the argument.
    text.SetText(std::string(Text::kRoomBytes, 'x'));
    EXPECT_EQ(allocations.Count(), 1) << "the temporary string only";
  }
  text.SetText("LEVEL 12");
  text.SetText({text.GetText(), " COMPLETED"});  // a part may be the text itself
  EXPECT_EQ(text.GetText(), "LEVEL 12 COMPLETED");
  // Beyond its room the text must grow and not be cut off: three times the room plus one character
  // comes back whole.
  const std::string longer(3 * Text::kRoomBytes, 'y');
  text.SetText({longer, "!"});
  EXPECT_EQ(text.GetText(), longer + "!");
}

}  // namespace
}  // namespace engine
