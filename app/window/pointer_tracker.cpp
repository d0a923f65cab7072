/*
 * Turns SDL events into a held flag, a press latch and a window-space position, which Next samples
 * for a game frame and maps into game pixels. While a finger owns the pointer, mouse events are
 * dropped, and a finger cannot take over while the mouse button is held.
 */
#include "app/window/pointer_tracker.hpp"

#include <SDL2/SDL_touch.h>

namespace app {

void PointerTracker::Handle(const SDL_Event& event, engine::Vec2 windowSize) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !fingerDown_)
        Press({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !fingerDown_)
        Release({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_)
        position_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
      break;
    case SDL_FINGERDOWN:
      if (!fingerDown_ && !held_) {
        fingerDown_ = true;
        finger_ = event.tfinger.fingerId;
        // SDL reports touches as fractions of the window, so 0.5 across a window 800 wide becomes
        // 400, the unit of mouse positions.
        Press(engine::Vec2(event.tfinger.x, event.tfinger.y) * windowSize);
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && event.tfinger.fingerId == finger_)
        position_ = engine::Vec2(event.tfinger.x, event.tfinger.y) * windowSize;
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && event.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        Release(engine::Vec2(event.tfinger.x, event.tfinger.y) * windowSize);
      }
      break;
    default:
      break;
  }
}

PointerTracker::Sample PointerTracker::Next(const Letterbox& windowBox) {
  const Sample sample{held_ || pressLatched_, windowBox.ToGame(position_)};
  // With two frames stepped from one batch of events, a finished click is pressed in the first and
  // released in the second.
  pressLatched_ = false;
  return sample;
}

void PointerTracker::Press(engine::Vec2 at) {
  held_ = true;
  pressLatched_ = true;
  position_ = at;
}

void PointerTracker::Release(engine::Vec2 at) {
  // The latch stays set, so Next can still report this press.
  held_ = false;
  position_ = at;
}

}  // namespace app
