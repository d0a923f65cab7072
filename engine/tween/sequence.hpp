#pragma once

#include "engine/core/inplace_function.hpp"
#include "engine/tween/tween_handle.hpp"

namespace engine {

// Builds the timeline of a sequence created by TweenManager::CreateSequence. Steps are placed one after another
// (Append) or alongside the previous step (Join); the sequence lasts until its last step ends. Build it in the same
// frame it was created, before the tween pass: once the sequence has run its first pass, or when a step is refused,
// the call logs an error and changes nothing.
//
//   pulse_ = tweens.CreateSequence()
//                .Append(tweens.Scale(icon, 1.15f, 0.1f, {.easing = Ease::OutQuint}))
//                .Append(tweens.Scale(icon, 1.0f, 0.3f));
//
// A step is a tween or a (finite) sequence that has not run a pass yet and is not part of another sequence; its
// delay counts as part of it. Appending takes it over: its own handle goes stale, and it starts when the sequence
// reaches it, reading its start value then (once: repetitions rewind to that value).
class Sequence {
 public:
  // Adds `step` after everything added so far.
  Sequence& Append(TweenHandle step);
  // Adds `step` starting together with the previously added step (at 0 when it is the first).
  Sequence& Join(TweenHandle step);
  // Adds `seconds` of waiting after everything added so far.
  Sequence& AppendInterval(float seconds);
  // Adds a call at the current end of the timeline; it runs once per repetition when the sequence reaches it.
  Sequence& AppendCallback(Callback callback);

  TweenHandle Handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }

 private:
  friend class TweenManager;
  Sequence(TweenManager& manager, TweenHandle handle) : manager_(&manager), handle_(handle) {}

  TweenManager* manager_;
  TweenHandle handle_;
};

}  // namespace engine
