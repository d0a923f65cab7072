#include "game/dev_tools/developer_tools.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/assets/type_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/dev_tools/corner_tap.hpp"
#include "game/dev_tools/dev_panel.hpp"
#include "game/dev_tools/fps_counter.hpp"
#include "game/game_flow/level_manager.hpp"

namespace DevTools {
namespace {

bool g_requested = false;

using engine::Color;
using engine::Vec2;

// The game's own look (the windows' cards and buttons), laid out for 720 × 1280 like the game's canvas.
constexpr Vec2 kReference{720, 1280};
const Color kCard{0.16f, 0.1f, 0.28f, 0.96f};
const Color kButton{0.45f, 0.25f, 0.75f, 1};
const Color kNext{0.25f, 0.65f, 0.4f, 1};
const Color kReset{0.75f, 0.3f, 0.35f, 1};
const Color kTitle{1, 0.8f, 0.3f, 1};
const Color kLight{0.9f, 0.92f, 1, 1};
// Above the game's canvas (10) and the levels' panels; the corner's canvas above everything.
constexpr int kDevSortOrder = 50;
constexpr int kCornerSortOrder = 1000;

// Panel layout, canvas units.
constexpr float kPanelWidth = 600;
constexpr float kRowWidth = 520;
constexpr float kRowGap = 12;
constexpr float kTitleHeight = 96;
constexpr float kBottomRowsHeight = 72 + kRowGap + 36;  // "Dev Next" / "Dev Reset Progress", then a margin
constexpr float kMaxPanelHeight = 1100;

// An element `size` big whose centre sits `position` away from the anchor point `anchor` of its parent (0, 0 is the
// parent's top left).
engine::RectTransform& Element(engine::World& world, const std::string& name, engine::Transform& parent, Vec2 anchor,
                               Vec2 position, Vec2 size) {
  auto& rect = world.CreateObject(name, &parent).AddComponent<engine::RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::Text& Label(engine::World& world, const std::string& name, engine::Transform& parent, Vec2 size,
                    const std::string& text, float fontSize, Color color,
                    engine::TextAlign align = engine::TextAlign::Center) {
  engine::RectTransform& rect = Element(world, name, parent, {0.5f, 0.5f}, {0, 0}, size);
  auto& label = rect.gameObject().AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetColor(color);
  label.SetAlign(align);
  label.SetVerticalAlign(engine::TextVerticalAlign::Middle);
  return label;
}

engine::Button& ButtonElement(engine::World& world, const std::string& name, engine::Transform& parent, Vec2 anchor,
                              Vec2 position, Vec2 size, Color color, const std::string& text, float fontSize) {
  engine::RectTransform& rect = Element(world, name, parent, anchor, position, size);
  rect.gameObject().AddComponent<engine::Image>().SetColor(color);
  auto& button = rect.gameObject().AddComponent<engine::Button>();
  Label(world, name + " Label", rect.transform(), size, text, fontSize, {1, 1, 1, 1});
  return button;
}

engine::Canvas& ScreenCanvas(engine::World& world, const std::string& name, int sortOrder) {
  auto& canvas = world.CreateObject(name).AddComponent<engine::Canvas>();
  canvas.SetSortOrder(sortOrder);
  canvas.SetScaling(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  canvas.SetReferenceResolution(kReference);
  return canvas;
}

// "levels/level_1_parlour.json" → "level_1_parlour".
std::string FileLabel(const engine::Template& level) {
  return std::filesystem::path(level.Name()).stem().string();
}

void BuildPanel(engine::World& world, engine::Transform& canvas, const LevelManager& levels) {
  Panel::Parts parts;
  parts.toggle = ButtonElement(world, "Dev Panel Button", canvas, {0, 1}, {24 + 60, -44}, {120, 56}, kCard, "DEV", 28);

  const auto& catalogue = levels.Levels();
  const float count = static_cast<float>(catalogue.size());
  // Rows shrink for a long catalogue so that the card stays on screen.
  const float rowHeight =
      std::clamp((kMaxPanelHeight - kTitleHeight - kBottomRowsHeight) / std::max(count, 1.0f) - kRowGap, 32.0f, 72.0f);
  const float height = kTitleHeight + count * (rowHeight + kRowGap) + kBottomRowsHeight;
  engine::RectTransform& card = Element(world, "Dev Panel", canvas, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, height});
  card.gameObject().AddComponent<engine::Image>().SetColor(kCard);
  parts.panel = card.gameObject();

  engine::Text& title = Label(world, "Dev Panel Title", card.transform(), {kRowWidth, 60}, "DEVELOPER", 40, kTitle);
  auto* titleRect = title.gameObject().GetComponent<engine::RectTransform>();
  titleRect->SetAnchors({0.5f, 0}, {0.5f, 0});
  titleRect->SetAnchoredPosition({0, kTitleHeight / 2});

  float y = kTitleHeight + rowHeight / 2;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    parts.levels.emplace_back(ButtonElement(world, "Dev Level " + number, card.transform(), {0.5f, 0}, {0, y},
                                            {kRowWidth, rowHeight}, kButton, number + "  " + FileLabel(*catalogue[i]),
                                            std::min(30.0f, rowHeight * 0.5f)));
    y += rowHeight + kRowGap;
  }
  const float half = (kRowWidth - kRowGap) / 2;
  const float bottom = y - rowHeight / 2 + 36;
  parts.next = ButtonElement(world, "Dev Next", card.transform(), {0.5f, 0}, {-(half + kRowGap) / 2, bottom},
                             {half, 72}, kNext, "NEXT", 30);
  parts.reset = ButtonElement(world, "Dev Reset Progress", card.transform(), {0.5f, 0}, {(half + kRowGap) / 2, bottom},
                              {half, 72}, kReset, "", 24);
  parts.resetLabel =
      parts.reset->gameObject().transform().Children().front()->gameObject().GetComponent<engine::Text>();

  // Closed until its button opens it.
  card.gameObject().SetActive(false);
  canvas.gameObject().AddComponent<Panel>().Wire(std::move(parts));
}

// The corner is built with the first game scene and kept across loads, so that its hiding lasts until the next
// corner tap whatever loads in between; the game scene's own developer canvas is rebuilt with each load.
void InstallCorner(engine::World& world) {
  if (world.FindObjectOfType<CornerTap>(/*includeInactive=*/true)) return;
  // Measured in screen pixels, whatever the screen's size: one pixel per canvas unit.
  auto& corner = world.CreateObject("Dev Corner Canvas").AddComponent<engine::Canvas>();
  corner.SetSortOrder(kCornerSortOrder);
  engine::RectTransform& tap = Element(world, "Dev Corner Tap", corner.transform(), {1, 0},
                                       {-CornerTap::kCornerSize / 2, CornerTap::kCornerSize / 2},
                                       {CornerTap::kCornerSize, CornerTap::kCornerSize});
  tap.gameObject().AddComponent<engine::Button>().SetCapturesPointer(true);
  tap.gameObject().AddComponent<CornerTap>();
  world.DontDestroyOnLoad(corner.gameObject());
}

}  // namespace

void SetRequested(bool requested) {
  g_requested = requested;
}

bool Requested() {
  return g_requested;
}

void InstallIfWanted(engine::World& world, const LevelManager& levels) {
  if (!g_requested && !levels.IsDebugCatalogue()) return;

  engine::Canvas& canvas = ScreenCanvas(world, "Dev Canvas", kDevSortOrder);
  engine::Text& fps =
      Label(world, "Dev FPS Counter", canvas.transform(), {200, 36}, "", 26, kLight, engine::TextAlign::Left);
  // Below the game window's restart button, in the top left corner.
  auto* fpsRect = fps.gameObject().GetComponent<engine::RectTransform>();
  fpsRect->SetAnchors({0, 0}, {0, 0});
  fpsRect->SetAnchoredPosition({24 + 100, 160});
  fps.gameObject().AddComponent<FpsCounter>();
  BuildPanel(world, canvas.transform(), levels);
  InstallCorner(world);
}

void RegisterDevToolsComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<FpsCounter>("DevTools.FpsCounter");
  registry.Register<Panel>("DevTools.Panel");
  registry.Register<CornerTap>("DevTools.CornerTap");
}

}  // namespace DevTools
