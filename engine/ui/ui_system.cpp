#include "engine/ui/ui_system.hpp"

#include <string>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/vector_room.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace engine {

// --- pointer ---------------------------------------------------------------------------------------------------

void UiSystem::DispatchPointer() {
  const Input& pointer = world_.Pointer();
  if (PlacementMayHaveChanged() || pointer.PointerDown() || pointer.PointerUp()) LayOut(/*place=*/true);
  const Vec2 position = pointer.PointerPosition();
  if (pointer.PointerDown()) {
    const ButtonTarget* target = ButtonAt(position);
    pressed_ = target ? target->button : nullptr;
    if (target) {
      const Ref<Button> button = target->button;  // the handlers may change the UI; nothing else is kept
      const bool raise = target->interactable && button->Interactable();
      if (button->CapturesPointer()) {
        pressed_ = nullptr;
        world_.Pointer().Consume();
      }
      if (raise) button->OnPress().Raise();
      if (!button || button->CapturesPointer()) return;
    }
  }
  if (!pointer.PointerUp()) return;
  const Ref<Button> pressed = std::exchange(pressed_, nullptr);
  const ButtonTarget* released = ButtonAt(position);
  if (!released || pressed != released->button) return;
  if (!released->interactable || !released->button->Interactable()) return;
  // The handlers may destroy or deactivate anything, the button included; nothing here is touched after them.
  released->button->OnClick().Raise();
}

// Placing depends on the anchors (their setters place at once), the parents, and the size of each canvas.
bool UiSystem::PlacementMayHaveChanged() {
  bool changed = placedHierarchy_ != world_.HierarchyVersion() || placedScreen_ != world_.ScreenSize() ||
                 placedScales_.size() != canvases_.size();
  for (size_t i = 0; i < canvases_.size() && !changed; ++i) changed = placedScales_[i] != canvases_[i]->ScaleFactor();
  if (!changed) return false;
  placedHierarchy_ = world_.HierarchyVersion();
  placedScreen_ = world_.ScreenSize();
  placedScales_.clear();
  for (const Canvas* canvas : canvases_) placedScales_.push_back(canvas->ScaleFactor());
  return true;
}

const UiSystem::ButtonTarget* UiSystem::ButtonAt(Vec2 pixel) const {
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
    if (it->blocksRaycasts && it->screenRect.Contains(pixel)) return &*it;
  return nullptr;
}

bool UiSystem::IsClickableButtonAt(Vec2 pixel) const {
  const ButtonTarget* target = ButtonAt(pixel);
  return target && target->interactable && target->button->Interactable();
}

// --- layout and draw lists -------------------------------------------------------------------------------------

std::span<const UiCanvasDrawList> UiSystem::DrawLists() {
  LayOut(/*place=*/false);
  return drawLists_;
}

void UiSystem::LayOut(bool place) {
  // Back to front. An insertion sort: stable (enable order among equal sort orders), in place, and the list is short.
  drawOrder_.assign(canvases_.begin(), canvases_.end());
  for (size_t i = 1; i < drawOrder_.size(); ++i)
    for (size_t j = i; j > 0 && drawOrder_[j - 1]->SortOrder() > drawOrder_[j]->SortOrder(); --j)
      std::swap(drawOrder_[j - 1], drawOrder_[j]);

  items_.clear();
  buttons_.clear();
  canvasItems_.clear();
  for (Canvas* canvas : drawOrder_) {
    RectTransform* root = canvas->gameObject().GetComponent<RectTransform>();
    if (!root) continue;  // its rect transform was destroyed on its own
    const size_t first = items_.size();
    const float scale = canvas->ScaleFactor();
    LayOutNode(*root, Frame{}, Placement{{0, 0}, {scale, scale}}, UiGroupState{}, place);
    canvasItems_.push_back({canvas, first, items_.size() - first});
  }
  // Spans last: items_ does not move any more.
  drawLists_.clear();
  for (const CanvasItems& range : canvasItems_)
    drawLists_.push_back({range.canvas, std::span<const UiDrawItem>(items_).subspan(range.first, range.count)});
}

void UiSystem::LayOutNode(RectTransform& rect, const Frame& parentFrame, const Placement& parentToScreen,
                          UiGroupState groups, bool place) {
  if (place) rect.Place(parentFrame);
  const Frame frame = rect.OwnFrame(parentFrame);
  const Placement toScreen = rect.canvas_ ? parentToScreen : rect.PlacementIn(parentFrame).Then(parentToScreen);
  if (rect.group_) groups = groups.Within(*rect.group_);
  const Vec2 min = -frame.pivot * frame.size;
  const Rect screenRect = toScreen.Apply({min, min + frame.size});
  const Vec2 pixelScale = glm::abs(toScreen.scale);
  if (const Image* image = rect.image_)
    items_.push_back({.image = image,
                      .screenRect = screenRect,
                      .pixelScale = pixelScale,
                      .alpha = groups.alpha * image->GetColor().a});
  if (const Text* text = rect.text_)
    items_.push_back(
        {.text = text, .screenRect = screenRect, .pixelScale = pixelScale, .alpha = groups.alpha * text->GetColor().a});
  if (rect.button_) buttons_.push_back({rect.button_, screenRect, groups.interactable, groups.blocksRaycasts});
  LayOutChildren(rect.transform(), frame, toScreen, groups, place);
}

void UiSystem::LayOutChildren(const Transform& parent, const Frame& frame, const Placement& toScreen,
                              const UiGroupState& groups, bool place) {
  for (const Transform* child : parent.Children()) {
    if (!child->gameObject().ActiveInHierarchy()) {
      // Not drawn and not clicked, but kept anchored, so that the Transform positions read while it waits (a pooled
      // element, a closed window) are right.
      if (place) RectTransform::PlaceTree(*child, frame);
      continue;
    }
    RectTransform* rect = child->gameObject().GetComponent<RectTransform>();
    if (!rect) {
      // A plain object: its Transform still moves and scales what is below it, in the same frame.
      LayOutChildren(*child, frame, RectTransform::TransformPlacement(*child).Then(toScreen), groups, place);
    } else if (!rect->canvas_) {  // a canvas below is laid out as a canvas of its own
      LayOutNode(*rect, frame, toScreen, groups, place);
    }
  }
}

// --- registration ----------------------------------------------------------------------------------------------

template <class T>
bool UiSystem::Attach(T& component, T* RectTransform::*slot, const char* kind) {
  GameObject& object = component.gameObject();
  RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect) rect = &object.AddComponent<RectTransform>();
  T*& held = rect->*slot;
  if (held && held != &component) {
    Log::Error(object.Name() + " has a second enabled " + kind + "; only the first one takes part", &component);
    return false;
  }
  held = &component;
  return true;
}

template <class T>
void UiSystem::Detach(T& component, T* RectTransform::*slot) {
  RectTransform* rect = component.gameObject().template GetComponent<RectTransform>();
  if (rect && rect->*slot == &component) rect->*slot = nullptr;
}

void UiSystem::ReserveLayout() {
  const size_t canvases = canvases_.capacity();
  placedScales_.reserve(canvases);
  drawOrder_.reserve(canvases);
  canvasItems_.reserve(canvases);
  drawLists_.reserve(canvases);
  ReserveRoom(items_, enabledDrawables_);
  ReserveRoom(buttons_, enabledButtons_);
}

void UiSystem::Register(Canvas& canvas) {
  if (!Attach(canvas, &RectTransform::canvas_, "Canvas")) return;
  canvases_.push_back(&canvas);
  ReserveLayout();
  // The children now sit in the canvas's rect; moving them there at once keeps Transform positions right.
  canvas.gameObject().GetComponent<RectTransform>()->PlaceSubtree();
}

void UiSystem::Unregister(Canvas& canvas) {
  const bool registered = std::erase(canvases_, &canvas) > 0;
  Detach(canvas, &RectTransform::canvas_);
  if (RectTransform* rect = canvas.gameObject().GetComponent<RectTransform>(); registered && rect) rect->PlaceSubtree();
}

void UiSystem::Register(CanvasGroup& group) {
  Attach(group, &RectTransform::group_, "CanvasGroup");
}
void UiSystem::Unregister(CanvasGroup& group) {
  Detach(group, &RectTransform::group_);
}
// The counts bound what a layout lists: each registration is matched by an unregistration, taking part or not.
void UiSystem::Register(Image& image) {
  ++enabledDrawables_;
  ReserveLayout();
  Attach(image, &RectTransform::image_, "Image");
}
void UiSystem::Unregister(Image& image) {
  --enabledDrawables_;
  Detach(image, &RectTransform::image_);
}
void UiSystem::Register(Text& text) {
  ++enabledDrawables_;
  ReserveLayout();
  Attach(text, &RectTransform::text_, "Text");
}
void UiSystem::Unregister(Text& text) {
  --enabledDrawables_;
  Detach(text, &RectTransform::text_);
}
void UiSystem::Register(Button& button) {
  ++enabledButtons_;
  ReserveLayout();
  Attach(button, &RectTransform::button_, "Button");
}
void UiSystem::Unregister(Button& button) {
  --enabledButtons_;
  Detach(button, &RectTransform::button_);
}

}  // namespace engine
