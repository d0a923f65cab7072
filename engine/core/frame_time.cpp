/*
 * Advances scaled and unscaled time together, once per BeginFrame.
 */
#include "engine/core/frame_time.hpp"

#include <cmath>

namespace engine {

void FrameTime::SetTimeScale(float scale) {
  if (std::isfinite(scale) && scale >= 0) timeScale_ = scale;
}

void FrameTime::BeginFrame(float unscaledDelta) {
  if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
  unscaledDeltaTime_ = unscaledDelta;
  // At scale 0.5, a 0.02 s frame adds 0.01 to time_; scale 0 freezes it.
  deltaTime_ = unscaledDelta * timeScale_;
  unscaledTime_ += unscaledDelta;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace engine
