#pragma once

#include "engine/math/math.hpp"

namespace engine {

// The primary pointer (a finger or the left mouse button), in screen pixels with the origin at the top left.
// The front end or a script writes the raw state at any time; the world latches it once at the start of each frame,
// so every reader sees the same values during that frame. A press and release that both happen between two frames
// still reads as down (and up) in the next frame.
class Input {
 public:
  void SetPointer(bool pressed, Vec2 position);

  bool PointerDown() const { return down_; }  // went down this frame
  bool PointerHeld() const { return held_; }  // is down during this frame
  bool PointerUp() const { return up_; }      // was released this frame
  Vec2 PointerPosition() const { return position_; }

  // Takes the current press away from every later reader: PointerDown, PointerHeld and PointerUp read false from
  // this call until the press is over, its release frame included (a new press is seen again). The position reads
  // on as usual. Without a press, nothing happens.
  void Consume();

  // Called by the world at the start of a frame.
  void Latch();

 private:
  bool consumed_ = false;  // the press in progress was taken away
  bool rawPressed_ = false;
  bool pressedSinceLatch_ = false;
  bool releasedSinceLatch_ = false;
  Vec2 rawPosition_{0, 0};

  bool down_ = false;
  bool held_ = false;
  bool up_ = false;
  Vec2 position_{0, 0};
};

}  // namespace engine
