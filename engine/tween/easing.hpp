#pragma once

#include <variant>

#include "engine/tween/animation_curve.hpp"
#include "engine/tween/ease.hpp"

namespace engine {

// How a tween's progress follows its normalised time: a standard ease, an authored curve, or (default-constructed)
// the default of the kind of tween — kDefaultEase for value tweens, an even pace for shakes. Converts implicitly
// from either, so options read `{.easing = Ease::OutExpo}` or `{.easing = movementCurve}`.
class Easing {
 public:
  Easing() = default;
  Easing(Ease ease) : shape_(ease) {}
  Easing(AnimationCurve curve) : shape_(std::move(curve)) {}

  // Whether neither an ease nor a curve was chosen.
  bool IsDefault() const { return std::holds_alternative<std::monostate>(shape_); }
  // Progress at normalised time `t` (0 … 1); the default reads as kDefaultEase.
  float Evaluate(float t) const;

 private:
  std::variant<std::monostate, Ease, AnimationCurve> shape_;
};

}  // namespace engine
