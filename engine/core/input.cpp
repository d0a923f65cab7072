#include "engine/core/input.hpp"

namespace engine {

void Input::SetPointer(bool pressed, Vec2 position) {
  if (pressed && !rawPressed_) pressedSinceLatch_ = true;
  if (!pressed && rawPressed_) releasedSinceLatch_ = true;
  rawPressed_ = pressed;
  rawPosition_ = position;
}

void Input::Latch() {
  down_ = pressedSinceLatch_;
  up_ = releasedSinceLatch_ && (held_ || pressedSinceLatch_);
  held_ = rawPressed_ || pressedSinceLatch_;
  position_ = rawPosition_;
  pressedSinceLatch_ = false;
  releasedSinceLatch_ = false;
}

}  // namespace engine
