/*
 * Repeats StepFrame until a frame count, an elapsed time or a condition is met.
 */
#include "engine/testing/stepping_world.hpp"

namespace engine {

void SteppingWorld::StepFrames(int count) {
  for (int i = 0; i < count; ++i) StepFrame();
}

void SteppingWorld::StepSeconds(double seconds) {
  // The small slack keeps accumulated rounding error from costing an extra frame.
  const double end = Time().UnscaledTime() + seconds - 1e-9;
  while (Time().UnscaledTime() < end) StepFrame();
}

bool SteppingWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    StepFrame();
    if (done()) return true;
  }
  return false;
}

}  // namespace engine
