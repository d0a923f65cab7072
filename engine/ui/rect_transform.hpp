#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/rect.hpp"

namespace engine {

class Canvas;
class CanvasGroup;
class Image;
class Text;
class Button;

// The layout rectangle of a UI object, a component beside its Transform. Adding a canvas, canvas group, image, text
// or button to an object adds one when it has none.
//
// Canvas space is in canvas units with the origin at the canvas's top-left corner, x to the right and y downwards:
// the screen's pixel convention divided by Canvas::ScaleFactor. The rect is laid out in the rect of its parent: the
// parent's rect transform, the canvas, or, for a parent without a rect transform, the rect that parent sits in.
//   anchors            AnchorMin and AnchorMax, fractions of the parent rect: (0, 0) is its top-left corner, (1, 1)
//                      its bottom-right one. Equal anchors pin a point; different ones stretch the rect with the
//                      parent.
//   size               parent size × (AnchorMax − AnchorMin) + SizeDelta, in the object's local units.
//   pivot              the point of the rect, as fractions of its size ((0, 0) its top left), where the object's
//                      Transform puts it; scaling grows the rect about it.
//   anchored position  the offset of the pivot from the anchor point (the anchors blended by the pivot).
//
// Placement. Until a rect transform is first placed, its object's local position (x, y) is read as the anchored
// position; that is how files give it, and a rect transform added in code starts at its anchor point. Placing moves
// the Transform there, and from then on the Transform is the truth for where the object is: its local position is
// the pivot relative to the parent's pivot, so moving the Transform (directly or by a tween) moves the rect, and
// Transform::Position of a UI object reads in canvas units when its canvas sits at the world origin with scale 1.
// When the parent rect changes, the next placement moves the Transform so that the anchored position stays the
// same: an element anchored to the bottom stays at the bottom of a taller screen.
//   A subtree is placed when its rect transform is enabled and after every change made through this class; every
//   object under an enabled canvas, active or not, is placed in the UI pass of each frame (before any Start or
//   Update), which is when a new screen size reaches the Transforms. The rect queries below are right at any time.
//   Reparenting keeps what Transform::SetParent keeps; the anchored position is then measured in the new parent.
//
// Transform scale multiplies the drawn and clickable rect about the pivot; rotation is ignored.
//
// On the object of a canvas the rect covers the canvas: Size() is Canvas::Size(), the pivot is (0, 0), and the
// anchors, size delta and anchored position have no effect while the canvas is enabled.
class RectTransform final : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 anchor);
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 anchor);
  void SetAnchors(Vec2 min, Vec2 max);
  // (0.5, 0.5) by default, like both anchors.
  Vec2 Pivot() const;
  void SetPivot(Vec2 pivot);
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  // (100, 100) by default.
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 sizeDelta);

  // Size of the rect in local units (before Transform scale), from the parent's size, the anchors and SizeDelta.
  Vec2 Size() const;
  float Width() const { return Size().x; }
  float Height() const { return Size().y; }
  // Give the rect this width (height) under its current anchors by changing SizeDelta; the other side, the anchors
  // and the pivot's place stay.
  void SetWidth(float width);
  void SetHeight(float height);
  void SetSize(Vec2 size);

  // The rect in the object's own local units, relative to its pivot.
  Rect LocalRect() const;
  // The rect in canvas units, with the Transform positions and scales of the object and its ancestors below the
  // canvas applied. Under no enabled canvas it is relative to the root of the hierarchy.
  Rect CanvasRect() const;
  // The rect in screen pixels (origin top left) as drawn and as clicked; empty under no enabled canvas.
  Rect ScreenRect() const;
  // The nearest enabled canvas on this object or an ancestor, or null.
  Canvas* GetCanvas() const;

  // Fields in level files (see RegisterUiComponents): "anchorMin", "anchorMax", "pivot" and "sizeDelta" ([x, y]).
  // The anchored position is the object's own "position" (x, y), as placement reads it.
  template <class B>
  static void Describe(B& b) {
    b.Field("anchorMin", &RectTransform::anchorMin_);
    b.Field("anchorMax", &RectTransform::anchorMax_);
    b.Field("pivot", &RectTransform::pivot_);
    b.Field("sizeDelta", &RectTransform::sizeDelta_);
  }

 protected:
  void OnEnable() override;

 private:
  friend class UiSystem;
  friend class CanvasGroup;

  // A rect in its own local space, from −pivot × size to (1 − pivot) × size.
  struct Frame {
    Vec2 size{0, 0};
    Vec2 pivot{0, 0};
  };
  // A 2D placement: point ↦ offset + scale × point.
  struct Placement {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    Placement Then(const Placement& outer) const { return {outer.offset + outer.scale * offset, outer.scale * scale}; }
    Rect Apply(const Rect& rect) const;
  };

  // The frame that the children of `object` are laid out in: its own rect, or for an object without a rect
  // transform the frame it sits in itself. Empty for null.
  static Frame FrameOf(const Transform* object);
  static Frame ParentFrameOf(const Transform& object) { return FrameOf(object.Parent()); }
  // Where a plain object's Transform puts it in its parent.
  static Placement TransformPlacement(const Transform& object);

  Frame OwnFrame(const Frame& parent) const;
  Vec2 AnchorPoint(const Frame& parent) const;
  // The local position the Transform should have now: its current one, moved by how far the anchor point has moved
  // since the last placement in the same parent.
  Vec2 PlacedPosition(const Frame& parent) const;
  Placement PlacementIn(const Frame& parent) const;
  // Moves the Transform to PlacedPosition and records the anchor point it was placed against.
  void Place(const Frame& parent);
  // Place() for this object and every descendant, active or not.
  void PlaceSubtree();
  static void PlaceTree(const Transform& object, const Frame& parentFrame);
  // Runs a change of the layout fields with the subtree placed before it (so that nothing pending is lost) and
  // after it (so that the Transforms follow).
  template <class Change>
  void Relayout(Change&& change) {
    PlaceSubtree();
    change();
    PlaceSubtree();
  }

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};

  bool placed_ = false;
  Vec2 placedAnchor_{0, 0};    // anchor point of the last placement, in the parent's local units
  ObjectHandle placedParent_;  // parent of the last placement (empty for a root)

  // The UI components of this object that are enabled on an active object; see UiSystem. At most one of each kind.
  Canvas* canvas_ = nullptr;
  CanvasGroup* group_ = nullptr;
  Image* image_ = nullptr;
  Text* text_ = nullptr;
  Button* button_ = nullptr;
};

}  // namespace engine
