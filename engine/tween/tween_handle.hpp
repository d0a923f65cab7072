#pragma once

#include <cstdint>

namespace engine {

class TweenManager;

// Names one tween or sequence of a TweenManager. Copying is free. A handle goes stale once what it names has
// completed, been killed, lost its target, or been appended to a sequence (the sequence controls it from then on);
// a stale or empty handle is harmless: it reads inactive and Kill does nothing, even after its record was reused by
// a newer tween. A handle must not be used after its manager (the world) is gone.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Whether it is waiting out its delay or running.
  bool IsActive() const;
  // Stops it now. Without `complete` it stays where it is and its on-kill runs (for a sequence: the on-kill of every
  // step that had not finished this repetition, in order, then the sequence's own). With `complete` it jumps to its
  // end and completes: a tween sets its end value and runs on-update and on-complete; a sequence finishes its
  // current repetition (remaining steps jump to their ends, callback steps run) and runs its on-complete.
  // Safe from inside any tween callback; kills of a tween that is already jumping to its end do nothing.
  void Kill(bool complete = false) const;

  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 private:
  friend class TweenManager;
  TweenHandle(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
