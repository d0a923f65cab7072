/*
 * Computes easing progress from closed formulas, without any mutable state. EvaluateEase settles
 * the two ends itself and hands only times strictly between 0 and 1 to EaseUnclamped, which picks
 * the formula for the ease. The polynomial eases share the power helpers, and the bounce eases are
 * all built from OutBounce by mirroring and halving.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Overshoot of the Back family: about 10 % past the end.
constexpr float kBackOvershoot = 1.70158f;
// InOutBack overshoots each half by the same amount as the single-ended curves.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;
// Period of the elastic oscillation: a third of the duration (single-ended), 4.5ths for InOut.
constexpr float kElasticPhase = 2 * kPi / 3;
constexpr float kElasticPhaseInOut = 2 * kPi / 4.5f;

float Power(float t, int n) {
  float result = 1;
  for (int i = 0; i < n; ++i) result *= t;
  return result;
}

float InPower(float t, int n) {
  return Power(t, n);
}
// The In curve rotated half a turn: t = 0.75 with n = 2 gives 1 - 0.0625 = 0.9375.
float OutPower(float t, int n) {
  return 1 - Power(1 - t, n);
}
// Each half runs the power curve at double speed and half height, so the halves meet at 0.5. With
// n = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPower(float t, int n) {
  return t < 0.5f ? Power(2 * t, n) / 2 : 1 - Power(2 - 2 * t, n) / 2;
}

// Four parabolas of equal steepness, where kScale is kSpan squared. Each later branch shifts t to
// the middle of its arc and adds that arc's lowest value, so neighbouring arcs meet at 1: at t = 2
// / 2.75 the third gives 0.0625 + 0.9375.
float OutBounce(float t) {
  constexpr float kScale = 7.5625f;
  constexpr float kSpan = 2.75f;
  if (t < 1 / kSpan) return kScale * t * t;
  if (t < 2 / kSpan) {
    t -= 1.5f / kSpan;
    return kScale * t * t + 0.75f;
  }
  if (t < 2.5f / kSpan) {
    t -= 2.25f / kSpan;
    return kScale * t * t + 0.9375f;
  }
  t -= 2.625f / kSpan;
  return kScale * t * t + 0.984375f;
}

float EaseUnclamped(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    // The exponential curves never quite reach their ends on their own; the ends are pinned below.
    case Ease::InExpo:
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InCirc:
      // Needs t within [0, 1], or the square root would get a negative argument.
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (1 + std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t))) / 2;
    case Ease::InBack:
      return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c = kBackOvershootInOut;
      // Both halves reach 0.5 at t = 0.5, whatever the value of c.
      if (t < 0.5f) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
      const float u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElasticPhase);
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElasticPhase) + 1;
    case Ease::InOutElastic: {
      // At t = 0.5 the phase is -1.125, a quarter of the 4.5 period, so the wave is -1 and both
      // branches give 0.5.
      const float wave = std::sin((20 * t - 11.125f) * kElasticPhaseInOut);
      return t < 0.5f ? -std::exp2(20 * t - 10) * wave / 2 : std::exp2(10 - 20 * t) * wave / 2 + 1;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value that is none of the enumerators; it eases linearly.
  return t;
}

}  // namespace

// The negated comparison also sends NaN to 0, so no formula sees it.
float EvaluateEase(Ease ease, float t) {
  // Pinning the ends makes every tween start and land exactly, whatever rounding the formulas carry.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return EaseUnclamped(ease, t);
}

}  // namespace engine
