#pragma once

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/rect.hpp"

namespace engine {

class Camera;

// The root of a screen-space UI: everything below it (down to another canvas) is laid out in its rect, which covers
// the whole screen (World::ScreenSize), and drawn over the scene in hierarchy order. The canvas's own Transform does
// not place it; keep a canvas at the world origin with scale 1 so that the Transform positions of its elements read
// in canvas units (see RectTransform).
//
// Scaling: canvas units become pixels by ScaleFactor(). With ScaleWithScreenSize, a layout made for the reference
// resolution keeps its proportions on any screen: the factor blends (geometrically) the width ratio and the height
// ratio of the screen to the reference, by MatchWidthOrHeight (0 fits the width, 1 the height). The canvas's size in
// canvas units is the screen size divided by the factor, so with a match of 0 it is always the reference width wide.
//
// A canvas takes part while it is enabled on an active object; see UiSystem for drawing and pointer input.
class Canvas final : public Component {
 public:
  enum class ScaleMode {
    ConstantPixelSize,    // ScaleFactor() is ConstantScale()
    ScaleWithScreenSize,  // ScaleFactor() fits the reference resolution to the screen
  };

  // Canvases draw in ascending sort order, so a higher one is drawn on top and gets the pointer first; of canvases
  // with the same sort order, the one enabled later is on top. 0 by default.
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  // The camera whose view the front end draws this canvas over; empty means over the whole screen as it is. Layout
  // and pointer input do not depend on it. The reference reads empty once the camera is destroyed.
  Camera* RenderCamera() const { return renderCamera_.Get(); }
  void SetRenderCamera(Ref<Camera> camera) { renderCamera_ = camera; }

  // ConstantPixelSize by default.
  ScaleMode Scaling() const { return scaling_; }
  void SetScaling(ScaleMode mode) { scaling_ = mode; }
  // Pixels per canvas unit under ConstantPixelSize; more than 0 (smaller values are taken as 0.01). 1 by default.
  float ConstantScale() const { return constantScale_; }
  void SetConstantScale(float pixelsPerUnit);
  // Screen size the layout is made for under ScaleWithScreenSize, pixels, each side at least 1; 720 × 1280 by default.
  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 resolution);
  // Within [0, 1]; 0 by default.
  float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float match);

  // Screen pixels per canvas unit for the current screen size; 1 for a screen with a side of 0.
  float ScaleFactor() const;
  // Size of the canvas in canvas units: the screen size divided by ScaleFactor().
  Vec2 Size() const;
  // Fields in level files (see RegisterUiComponents): "sortOrder" (int), "renderCamera" (object path),
  // "scaleMode" ("ConstantPixelSize" or "ScaleWithScreenSize"), "constantScale", "referenceResolution" ([x, y]) and
  // "matchWidthOrHeight", as the setters above.
  template <class B>
  static void Describe(B& b) {
    b.Field("sortOrder", &Canvas::sortOrder_);
    b.Field("renderCamera", &Canvas::renderCamera_);
    b.Field("scaleMode", &Canvas::scaling_);
    b.Field("constantScale", &Canvas::constantScale_);
    b.Field("referenceResolution", &Canvas::referenceResolution_);
    b.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortOrder_ = 0;
  Ref<Camera> renderCamera_;
  ScaleMode scaling_ = ScaleMode::ConstantPixelSize;
  float constantScale_ = 1;
  Vec2 referenceResolution_{720, 1280};
  float matchWidthOrHeight_ = 0;
};

}  // namespace engine
