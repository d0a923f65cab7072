#pragma once

#include <SDL2/SDL_events.h>

#include "app/render/letterbox.hpp"
#include "engine/math/math.hpp"

namespace app {

// The game's one pointer, from the window's mouse and touch events: the left mouse button, or the first finger down
// (mouse events that SDL makes up from touches are ignored, so a touch is not counted twice). A press that is
// released before the next game frame still reaches that frame as held, and the release the frame after, so a
// quick click is never lost between two steps.
class PointerTracker {
 public:
  struct Sample {
    bool pressed = false;
    engine::Vec2 position{0, 0};  // game pixels; outside the game's screen over the letterbox bars
  };

  // Takes a mouse or touch event of a window of `windowSize` (window coordinates); other events are ignored.
  void Handle(const SDL_Event& event, engine::Vec2 windowSize);
  // The pointer for the next game frame, through the letterbox of the window (in window coordinates). Consumes a
  // press that was already released.
  Sample Next(const Letterbox& windowBox);

 private:
  void Press(engine::Vec2 at);
  void Release(engine::Vec2 at);

  bool held_ = false;
  bool pressLatched_ = false;  // pressed since the last frame, perhaps released already
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  engine::Vec2 position_{0, 0};  // window coordinates
};

}  // namespace app
