#pragma once

#include <deque>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/text.hpp"

namespace DevTools {

// Shows the frames per second over the last second of real time ("60 FPS") in the Text on its object. Real time,
// not game time: a paused or slowed game still shows how fast it draws.
class FpsCounter : public engine::Behaviour {
 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Text> _text;
  std::deque<float> _frames;  // unscaled durations of the frames of the last second, oldest first
  double _total = 0;          // their sum
};

}  // namespace DevTools
