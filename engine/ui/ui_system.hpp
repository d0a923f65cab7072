#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

class World;
class Canvas;
class Image;
class Text;
class Button;

// One image or text to draw, as laid out when the draw lists were made.
struct UiDrawItem {
  const Image* image = nullptr;  // exactly one of `image` and `text` is set
  const Text* text = nullptr;
  // The element's whole rect in screen pixels (an image draws the left Image::FillAmount() of it).
  Rect screenRect;
  // Screen pixels per local unit of the element: the canvas scale times the Transform scales below the canvas.
  // Text::FontSize() times its y is the line height in pixels.
  Vec2 pixelScale{1, 1};
  // The element's colour alpha times the alpha of the canvas groups around it, in [0, 1]; 0 draws nothing.
  float alpha = 1;
};

// One canvas and its elements, back to front.
struct UiCanvasDrawList {
  const Canvas* canvas = nullptr;
  std::span<const UiDrawItem> items;
};

// The world's UI: the registry of canvases and of the UI components enabled on active objects, layout, pointer
// dispatch to buttons and the draw lists for the front end. Components register in OnEnable and leave in OnDisable;
// each frame walks only the subtrees of the enabled canvases, never the whole scene.
//
// Order, back to front (the order of drawing, and the reverse of the order the pointer finds buttons in): canvases by
// ascending Canvas::SortOrder, then in the order they were enabled; within a canvas, hierarchy order: an object
// before its children, children in sibling order. Objects below another canvas belong to that canvas only.
//
// Main thread only. Steady state allocates nothing: the lists reuse their storage from frame to frame.
class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Frame pass 3, after the pointer is latched. Lays out every canvas (moving Transforms to their anchors after a
  // change of screen size) when the pointer goes down or up or anything the anchoring depends on changed (the
  // hierarchy, the screen size, a canvas's scale), then, from World::Pointer():
  //   down  the topmost button under the pointer whose canvas groups all block raycasts takes the press (buttons in
  //         a group that does not block are passed through; a non-interactable button still takes it), and its
  //         OnPress is raised when it is interactable; a capturing button consumes the press first (Button);
  //   up    if the topmost such button under the pointer is the one that took the press, and it and every group
  //         around it is interactable, its OnClick is raised. The press is forgotten either way.
  // A press and release latched in the same frame click as well. The pointer state is left untouched: behaviours and
  // scene ray casts in the same frame still see PointerDown and PointerUp.
  void DispatchPointer();

  // Every enabled canvas with its drawable elements, back to front: enabled images and texts on active objects, with
  // their rects and alphas as they are now. Reading them changes nothing in the world. The spans are valid until
  // the next call of DrawLists or DispatchPointer and while no UI object is destroyed; the front end reads them
  // afresh for every picture.
  std::span<const UiCanvasDrawList> DrawLists();

  // Whether a click at the screen point `pixel` would raise a button's OnClick, as the last UI pass laid the
  // buttons out: the topmost button under it whose canvas groups all block raycasts exists, and it and every group
  // around it is interactable. False when the point would reach no button, or one that only swallows the press.
  bool IsClickableButtonAt(Vec2 pixel) const;

 private:
  friend class Canvas;
  friend class CanvasGroup;
  friend class Image;
  friend class Text;
  friend class Button;

  using Frame = RectTransform::Frame;
  using Placement = RectTransform::Placement;

  struct ButtonTarget {
    Button* button;
    Rect screenRect;
    bool interactable;  // every group around it is
    bool blocksRaycasts;
  };
  struct CanvasItems {
    const Canvas* canvas;
    size_t first;
    size_t count;
  };

  // Called from the components' OnEnable / OnDisable. A component is recorded on its object's rect transform (added
  // when missing); a second enabled component of the same kind on one object is reported and ignored.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Register(CanvasGroup& group);
  void Unregister(CanvasGroup& group);
  void Register(Image& image);
  void Unregister(Image& image);
  void Register(Text& text);
  void Unregister(Text& text);
  void Register(Button& button);
  void Unregister(Button& button);
  template <class T>
  bool Attach(T& component, T* RectTransform::*slot, const char* kind);
  template <class T>
  void Detach(T& component, T* RectTransform::*slot);
  // Room in the layout lists for everything registered, made as it registers, so that laying out allocates nothing.
  void ReserveLayout();

  // Rebuilds the draw items and button targets of every canvas; with `place`, also moves Transforms to their
  // anchors (RectTransform::Place).
  void LayOut(bool place);
  void LayOutNode(RectTransform& rect, const Frame& parentFrame, const Placement& parentToScreen, UiGroupState groups,
                  bool place);
  void LayOutChildren(const Transform& parent, const Frame& frame, const Placement& toScreen,
                      const UiGroupState& groups, bool place);
  // The topmost button under a screen point that blocks raycasts, or null.
  const ButtonTarget* ButtonAt(Vec2 pixel) const;

  World& world_;
  std::vector<Canvas*> canvases_;  // enable order
  size_t enabledDrawables_ = 0;    // images and texts
  size_t enabledButtons_ = 0;
  Ref<Button> pressed_;  // took the current press

  // Whether the Transforms may have left their anchors since the last placing layout.
  bool PlacementMayHaveChanged();

  // What the last placing layout was made for.
  uint64_t placedHierarchy_ = ~uint64_t{0};
  Vec2 placedScreen_{-1, -1};
  std::vector<float> placedScales_;  // of canvases_, in order

  // Rebuilt by LayOut; their storage is kept from frame to frame.
  std::vector<Canvas*> drawOrder_;
  std::vector<UiDrawItem> items_;
  std::vector<CanvasItems> canvasItems_;
  std::vector<UiCanvasDrawList> drawLists_;
  std::vector<ButtonTarget> buttons_;
};

}  // namespace engine
