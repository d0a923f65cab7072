#pragma once

#include "engine/core/inplace_function.hpp"
#include "engine/tween/easing.hpp"

namespace engine {

// Settings of one tween, fixed when it is created. Written with designated initializers, in this member order:
//   tweens.Move(transform, to, 0.5f, {.easing = Ease::InBack, .delay = 0.2f, .onComplete = [this] { Arrive(); }});
// Callbacks run inside the tween pass of the frame (after Update and the tasks, before the animators). Each may kill
// or create tweens, this one included. They are kept in place (engine::Callback), so setting them never allocates.
struct TweenOptions {
  Easing easing;
  // Seconds of scaled time before the tween starts; it reads its start value when the delay is over.
  float delay = 0;
  // After every change the tween makes to its target: once per pass while it runs, and on a jump to the end.
  Callback onUpdate;
  // Once, when it reaches its end (also through Kill(true)).
  Callback onComplete;
  // Once, when it is killed before reaching its end. Not run when its target is destroyed.
  Callback onKill;
};

// Settings of a sequence (see Sequence), fixed when it is created.
struct SequenceOptions {
  // Plays of the whole timeline: 1 or more, or -1 to repeat endlessly. Each repetition restarts: every step goes
  // back to its start value and the timeline plays again from its beginning. Other values count as 1.
  int loops = 1;
  // Once, after the last repetition ends (also through Kill(true)).
  Callback onComplete;
  // Once, when the sequence is killed before its end. Not run when it dies because a step's target was destroyed.
  Callback onKill;
};

// Shape of a rotation shake.
struct ShakeOptions {
  // Swings per second: the shake makes vibrato × duration of them (rounded, at least two), the last one back to
  // the start.
  float vibrato = 10;
  // How far, in degrees (0 … 180), each swing may deviate from straight back: 0 swings to and fro along one line,
  // 180 in any direction.
  float randomness = 90;
  // Whether the swings shrink evenly to nothing by the end; otherwise they keep full strength until the last one.
  bool fadeOut = true;
};

}  // namespace engine
