#pragma once

#include <cstdint>

namespace engine {

// The standard easing functions. Each maps normalised time t in [0, 1] to progress, with exactly 0 at t = 0 and
// exactly 1 at t = 1. "In" starts slowly, "Out" ends slowly, "InOut" does both. Back overshoots the ends (progress
// leaves [0, 1] briefly); Elastic oscillates around them; Bounce stays inside [0, 1].
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The ease of every tween that does not choose one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress of `ease` at normalised time `t`; `t` outside [0, 1] is clamped.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
