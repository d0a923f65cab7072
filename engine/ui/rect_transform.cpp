/*
 * Computes UI rects from anchors, pivots and sizes, and keeps the Transforms in step with them.
 * Frames (size and pivot) flow down from parent to child and are worked out afresh on each query;
 * only the anchor point and parent of the last placement are remembered. PlacedPosition turns
 * these into the position due now, which the queries use without writing it and Place stores in
 * the Transform. Layout setters go through Relayout, which places the subtree before and after the
 * change.
 */
#include "engine/ui/rect_transform.hpp"

#include <glm/common.hpp>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {
namespace {

Vec2 Xy(const Vec3& v) {
  return {v.x, v.y};
}

ObjectHandle HandleOf(const Transform* transform) {
  return transform ? transform->Handle() : ObjectHandle{};
}

}  // namespace

Rect RectTransform::Placement::Apply(const Rect& rect) const {
  const Vec2 a = offset + scale * rect.min;
  const Vec2 b = offset + scale * rect.max;
  return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors the rect
}

RectTransform::Frame RectTransform::FrameOf(const Transform* object) {
  if (!object) return {};
  const Frame parent = FrameOf(object->Parent());
  const RectTransform* rect = object->gameObject().GetComponent<RectTransform>();
  return rect ? rect->OwnFrame(parent) : parent;
}

RectTransform::Placement RectTransform::TransformPlacement(const Transform& object) {
  return {Xy(object.LocalPosition()), Xy(object.LocalScale())};
}

RectTransform::Frame RectTransform::OwnFrame(const Frame& parent) const {
  if (canvas_) return {canvas_->Size(), {0, 0}};
  // A parent 720 wide with anchors 0 and 1 and a size delta of -40 gives a width of 680.
  return {parent.size * (anchorMax_ - anchorMin_) + sizeDelta_, pivot_};
}

Vec2 RectTransform::AnchorPoint(const Frame& parent) const {
  const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  // Measured from the parent's pivot, as local positions are: anchor 1 in a parent 720 wide with
  // pivot 0.5 is at 360.
  return (anchor - parent.pivot) * parent.size;
}

Vec2 RectTransform::PlacedPosition(const Frame& parent) const {
  const Vec2 local = Xy(transform().LocalPosition());
  if (canvas_) return local;
  if (!placed_) return local + AnchorPoint(parent);  // the local position is the anchored position
  // After reparenting, the recorded anchor point is in the old parent's units, so no shift can be
  // derived from it and the position stays.
  if (placedParent_ != HandleOf(transform().Parent())) return local;
  // Under a canvas growing from 1280 to 1400 high, an element at 1260 anchored to the bottom moves
  // to 1260 + 1400 - 1280 = 1380, still 20 above the edge.
  return local + AnchorPoint(parent) - placedAnchor_;
}

RectTransform::Placement RectTransform::PlacementIn(const Frame& parent) const {
  return {PlacedPosition(parent), Xy(transform().LocalScale())};
}

void RectTransform::Place(const Frame& parent) {
  if (canvas_) return;
  const Vec2 placed = PlacedPosition(parent);
  const Vec3 local = transform().LocalPosition();
  if (placed != Xy(local)) transform().SetLocalPosition({placed, local.z});
  // Recorded together with the move: a second Place in the same parent frame then finds a shift of
  // 0 and changes nothing.
  placed_ = true;
  placedAnchor_ = AnchorPoint(parent);
  placedParent_ = HandleOf(transform().Parent());
}

void RectTransform::PlaceSubtree() {
  PlaceTree(transform(), ParentFrameOf(transform()));
}

void RectTransform::PlaceTree(const Transform& object, const Frame& parentFrame) {
  RectTransform* rect = object.gameObject().GetComponent<RectTransform>();
  if (rect) rect->Place(parentFrame);
  const Frame frame = rect ? rect->OwnFrame(parentFrame) : parentFrame;
  for (const Transform* child : object.Children()) PlaceTree(*child, frame);
}

void RectTransform::OnEnable() {
  PlaceSubtree();
}

void RectTransform::SetAnchorMin(Vec2 anchor) {
  Relayout([&] { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
  Relayout([&] { anchorMax_ = anchor; });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Relayout([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}

Vec2 RectTransform::Pivot() const {
  return canvas_ ? Vec2{0, 0} : pivot_;
}

void RectTransform::SetPivot(Vec2 pivot) {
  Relayout([&] { pivot_ = pivot; });
}

Vec2 RectTransform::AnchoredPosition() const {
  const Frame parent = ParentFrameOf(transform());
  // Before the first placement the anchor point cancels out, leaving the raw local position.
  return PlacedPosition(parent) - AnchorPoint(parent);
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  if (canvas_) return;
  const Frame parent = ParentFrameOf(transform());
  // Without this, an object not yet placed would have the position written below read as an
  // anchored one, and the next placement would add the anchor point twice.
  Place(parent);
  const Vec3 local = transform().LocalPosition();
  transform().SetLocalPosition({AnchorPoint(parent) + position, local.z});
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
  Relayout([&] { sizeDelta_ = sizeDelta; });
}

Vec2 RectTransform::Size() const {
  return OwnFrame(ParentFrameOf(transform())).size;
}

void RectTransform::SetWidth(float width) {
  SetSize({width, Height()});
}

void RectTransform::SetHeight(float height) {
  SetSize({Width(), height});
}

void RectTransform::SetSize(Vec2 size) {
  const Vec2 parentSize = ParentFrameOf(transform()).size;
  // Inverts the size formula in OwnFrame: width 680 in a stretched parent of 720 needs a delta of
  // -40.
  SetSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

Rect RectTransform::LocalRect() const {
  const Frame frame = OwnFrame(ParentFrameOf(transform()));
  const Vec2 min = -frame.pivot * frame.size;
  return {min, min + frame.size};
}

Rect RectTransform::CanvasRect() const {
  Placement toCanvas;
  for (const Transform* t = &transform(); t; t = t->Parent()) {
    const RectTransform* rect = t->gameObject().GetComponent<RectTransform>();
    if (rect && rect->canvas_) break;
    // Composes from the inside out, each ancestor's scale acting on the offsets gathered below it.
    // PlacementIn supplies positions still due, so the result holds even before the Transforms are
    // updated.
    toCanvas = toCanvas.Then(rect ? rect->PlacementIn(ParentFrameOf(*t)) : TransformPlacement(*t));
  }
  return toCanvas.Apply(LocalRect());
}

Rect RectTransform::ScreenRect() const {
  const Canvas* canvas = GetCanvas();
  return canvas ? CanvasRect().Scaled(canvas->ScaleFactor()) : Rect{};
}

Canvas* RectTransform::GetCanvas() const {
  for (const Transform* t = &transform(); t; t = t->Parent())
    if (const RectTransform* rect = t->gameObject().GetComponent<RectTransform>(); rect && rect->canvas_)
      return rect->canvas_;
  return nullptr;
}

}  // namespace engine
