#pragma once

namespace engine {

class AnimationSystem {
 public:
  void Tick(float dt);
};

}  // namespace engine
