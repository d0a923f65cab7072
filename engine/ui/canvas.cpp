#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Canvas::SetConstantScale(float pixelsPerUnit) {
  constantScale_ = std::max(pixelsPerUnit, 0.01f);
}

void Canvas::SetReferenceResolution(Vec2 resolution) {
  referenceResolution_ = glm::max(resolution, Vec2(1));
}

void Canvas::SetMatchWidthOrHeight(float match) {
  matchWidthOrHeight_ = std::clamp(match, 0.0f, 1.0f);
}

float Canvas::ScaleFactor() const {
  const Vec2 screen = world().ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return 1;
  if (scaling_ == ScaleMode::ConstantPixelSize) return constantScale_;
  // Blending the logarithms keeps the factor between the two ratios and symmetric: halving one side and doubling
  // the other with a match of 0.5 leaves the factor at 1.
  const float widthLog = std::log2(screen.x / referenceResolution_.x);
  const float heightLog = std::log2(screen.y / referenceResolution_.y);
  return std::exp2(widthLog + (heightLog - widthLog) * matchWidthOrHeight_);
}

Vec2 Canvas::Size() const {
  return world().ScreenSize() / ScaleFactor();
}

void Canvas::Awake() {
  // A level file sets the fields directly; bring them into range as the setters would.
  SetConstantScale(constantScale_);
  SetReferenceResolution(referenceResolution_);
  SetMatchWidthOrHeight(matchWidthOrHeight_);
}

void Canvas::OnEnable() {
  world().Ui().Register(*this);
}

void Canvas::OnDisable() {
  world().Ui().Unregister(*this);
}

}  // namespace engine
