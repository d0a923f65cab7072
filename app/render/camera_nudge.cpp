/*
 * Turns a haptic pulse into a short displacement computed purely from the time since it began.
 * Start picks the effect and its length, and Offset evaluates the matching curve without changing
 * anything, so it can be asked at any frame rate. Both need times from the same clock.
 */
#include "app/render/camera_nudge.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {
namespace {

using engine::HapticEffect;

// Sizes in game pixels of a 720 × 1280 screen: a tap is barely there, a failure is unmistakable.
constexpr float kImpactDip = 3;
constexpr double kImpactSeconds = 0.09;
constexpr float kVibrationAmplitude = 6;
constexpr double kVibrationHz = 28;
constexpr double kMinVibrationSeconds = 0.05;
constexpr double kMaxVibrationSeconds = 0.6;
constexpr float kFailureAmplitude = 16;
constexpr double kFailureHz = 18;
constexpr double kFailureBurstSeconds = 0.14;
constexpr double kFailureGapSeconds = 0.09;

// Ranks the effects for Start, where a higher number may not be interrupted by a lower one.
int Strength(HapticEffect effect) {
  switch (effect) {
    case HapticEffect::LightImpact:
      return 0;
    case HapticEffect::Vibration:
      return 1;
    case HapticEffect::Failure:
      return 2;
  }
  return 0;
}

// A shake that fades out over `length`: mostly sideways, with a little vertical motion at another rate so that
// it does not read as a slide.
engine::Vec2 Shake(double t, double length, float amplitude, double hz) {
  // Falls linearly from 1 at the start to 0 at length, so the shake ends without a jump.
  const float fade = static_cast<float>(1 - t / length);
  const double phase = 2 * std::numbers::pi * hz * t;
  return {amplitude * fade * static_cast<float>(std::sin(phase)),
          0.4f * amplitude * fade * static_cast<float>(std::sin(phase * 1.3 + 1))};
}

}  // namespace

void CameraNudge::Start(const engine::HapticPulse& pulse, double now) {
  // Equal strength does not return here, so a second tap restarts the dip, while a tap during a
  // failure is dropped.
  if (Active(now) && Strength(effect_) > Strength(pulse.effect)) return;
  effect_ = pulse.effect;
  running_ = true;
  start_ = now;
  switch (pulse.effect) {
    case HapticEffect::LightImpact:
      length_ = kImpactSeconds;
      break;
    case HapticEffect::Vibration:
      // Pulses too short to see or too long to bear are brought into range: 20 ms lasts 0.05 s and
      // 2000 ms lasts 0.6 s.
      length_ = std::clamp(pulse.durationMs / 1000.0, kMinVibrationSeconds, kMaxVibrationSeconds);
      break;
    case HapticEffect::Failure:
      // Two bursts around one pause: 2 * 0.14 + 0.09 = 0.37 s.
      length_ = 2 * kFailureBurstSeconds + kFailureGapSeconds;
      break;
  }
}

engine::Vec2 CameraNudge::Offset(double now) const {
  // Active tests only the end of the pattern, so a time before its start is ruled out here.
  if (!Active(now) || now < start_) return {0, 0};
  const double t = now - start_;
  switch (effect_) {
    case HapticEffect::LightImpact:
      // Half a sine wave: 0 at the start, 3 pixels down at 0.045 s and back to 0 at 0.09 s.
      return {0, kImpactDip * static_cast<float>(std::sin(std::numbers::pi * t / length_))};
    case HapticEffect::Vibration:
      return Shake(t, length_, kVibrationAmplitude, kVibrationHz);
    case HapticEffect::Failure: {
      // The second burst begins at 0.14 + 0.09 = 0.23 s and runs on its own time from 0, so it
      // starts again at full strength.
      const double second = kFailureBurstSeconds + kFailureGapSeconds;
      if (t < kFailureBurstSeconds) return Shake(t, kFailureBurstSeconds, kFailureAmplitude, kFailureHz);
      if (t < second) return {0, 0};
      return Shake(t - second, kFailureBurstSeconds, kFailureAmplitude, kFailureHz);
    }
  }
  return {0, 0};
}

}  // namespace app
