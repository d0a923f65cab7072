#pragma once

namespace engine {

class TweenManager {
 public:
  void Tick(float dt);
};

}  // namespace engine
