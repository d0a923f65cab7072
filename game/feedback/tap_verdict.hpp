#pragma once

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

namespace Player {
class Controller;
}

namespace Feedback {

// Judges every tap of the player by what it achieved, so that the screen and the sound can answer it. A tap is
// answered when a button clicks under it, when the ghost takes an order from it (a flight, a possession, a return
// from a hiding place), or when a running mini-game takes the pointer (an uncut wire under it, the mirror's brush
// out). Any other tap was heard but ignored: it hit nothing tappable, or the ghost was busy (possessing, coming out
// of an object, dead, or waiting for a mini-game's panel to close).
//
// The verdict falls after every update of the frame the pointer went down in, when each object has had its say.
// One per game scene; it finds the level's ghost by itself, so it serves every level loaded under it. Main thread
// only.
class TapVerdict : public engine::Behaviour {
 public:
  // Shared by every verdict, raised with the tap's screen point (pixels, origin top left) in the late pass of the
  // tap's frame. Subscribers unsubscribe when they go.
  static inline engine::Event<engine::Vec2> TapAnswered;
  static inline engine::Event<engine::Vec2> TapIgnored;

 protected:
  void LateUpdate() override;

 private:
  bool Answered(engine::Vec2 pixel);
  // A mini-game holds the level paused while it runs; it takes the pointer while it can still be played.
  bool MiniGameTakesPointer(engine::Vec2 pixel) const;
  bool AnyUncutWire() const;

  engine::Ref<Player::Controller> _ghost;
  // Whether the level was paused with a wire left to cut when the last frame ended: a tap that cuts the last wire
  // finds them all cut by the time it is judged, and still cut one.
  bool _wiresToCut = false;
};

}  // namespace Feedback
