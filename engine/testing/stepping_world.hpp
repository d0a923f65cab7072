#pragma once

#include <functional>

#include "engine/core/world.hpp"

namespace engine {

// A world for tests and tools that advances in fixed steps of 1/60 s, the game's target frame time.
class SteppingWorld : public World {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  using World::World;

  void StepFrame() { Step(kFrameTime); }
  void StepFrames(int count);
  // Steps whole frames until at least `seconds` of unscaled time have passed.
  void StepSeconds(double seconds);
  // Steps until `done` holds (checked after each frame), at most `maxFrames` frames; returns whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60);
};

}  // namespace engine
