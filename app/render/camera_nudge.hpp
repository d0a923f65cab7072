#pragma once

#include "engine/math/math.hpp"
#include "engine/platform/haptics.hpp"

namespace app {

// How a haptic pulse is felt on a desktop: the drawn view of the scene is displaced for a moment, with a pattern of
// its own per effect. A light impact dips the picture by a few pixels once; a vibration shakes it for its length;
// a failure shakes it harder, twice. The engine's camera object is never moved: the painter adds the offset to the
// projected scene only (the UI stays still).
class CameraNudge {
 public:
  // Starts the pattern of `pulse` at `now` (seconds on any steady clock). It replaces the running pattern, unless
  // that one is stronger and not over yet, so a tap during a failure shake does not cut it short.
  void Start(const engine::HapticPulse& pulse, double now);
  // Displacement of the scene at `now`, in game pixels (x right, y down); zero before any pulse and once the pattern
  // has ended.
  engine::Vec2 Offset(double now) const;
  // Whether a pattern is running at `now`.
  bool Active(double now) const { return running_ && now < start_ + length_; }

 private:
  engine::HapticEffect effect_ = engine::HapticEffect::LightImpact;
  bool running_ = false;
  double start_ = 0;
  double length_ = 0;  // seconds
};

}  // namespace app
