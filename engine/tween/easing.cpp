/*
 * Sends the time to the stored curve or ease; a curve keeps its own end values.
 */
#include "engine/tween/easing.hpp"

namespace engine {

float Easing::Evaluate(float t) const {
  if (const auto* curve = std::get_if<AnimationCurve>(&shape_)) return curve->Evaluate(t);
  if (const auto* ease = std::get_if<Ease>(&shape_)) return EvaluateEase(*ease, t);
  return EvaluateEase(kDefaultEase, t);
}

}  // namespace engine
