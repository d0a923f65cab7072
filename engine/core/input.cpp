/*
 * Turns raw pointer edges gathered since the last latch into down, held and up values that stay
 * fixed until the next Latch or Consume.
 */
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
  // Runs before held_ is updated, because held_ must still tell whether the previous frame saw the
  // press that is released here.
  up_ = releasedSinceLatch_ && (held_ || pressedSinceLatch_);
  held_ = rawPressed_ || pressedSinceLatch_;
  position_ = rawPosition_;
  if (consumed_ && !pressedSinceLatch_) {
    // The same press goes on, or ends now: still nobody's.
    down_ = held_ = up_ = false;
    consumed_ = rawPressed_;
  } else {
    consumed_ = false;
  }
  pressedSinceLatch_ = false;
  releasedSinceLatch_ = false;
}

void Input::Consume() {
  if (!down_ && !held_ && !up_) return;
  consumed_ = held_ && !up_;
  down_ = held_ = up_ = false;
}

}  // namespace engine
