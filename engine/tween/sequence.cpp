/*
 * Lays out the steps of a sequence on its timeline. The Sequence methods forward to the
 * TweenManager and return themselves for chaining; the manager checks that the sequence can still
 * be built before it changes the record. Two fields carry the layout from call to call:
 * loopDuration is the current end, where appended steps go, and lastStepStart is where a joined
 * step goes.
 */
#include "engine/tween/sequence.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_record.hpp"

namespace engine {

Sequence& Sequence::Append(TweenHandle step) {
  manager_->AddStep(handle_, step, false);
  return *this;
}

Sequence& Sequence::Join(TweenHandle step) {
  manager_->AddStep(handle_, step, true);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  manager_->AddInterval(handle_, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
  manager_->AddCallback(handle_, std::move(callback));
  return *this;
}

// Null means the error is already logged, so callers just return.
TweenRecord* TweenManager::BuildableSequence(TweenHandle sequence) {
  TweenRecord* record = Find(sequence);
  if (!record) {
    Log::Error("Sequence: cannot add a step to a sequence that is no longer active");
    return nullptr;
  }
  if (record->advanced) {
    Log::Error("Sequence: steps must be added before the sequence first runs");
    return nullptr;
  }
  return record;
}

// All checks come before the first write, so a refused step leaves both records unchanged.
void TweenManager::AddStep(TweenHandle sequence, TweenHandle step, bool join) {
  TweenRecord* owner = BuildableSequence(sequence);
  if (!owner) return;
  TweenRecord* child = Find(step);
  if (!child) {
    Log::Error("Sequence: the step is not an active tween (completed, killed, or already in a sequence)");
    return;
  }
  if (child == owner) {
    Log::Error("Sequence: a sequence cannot be a step of itself");
    return;
  }
  if (child->advanced) {
    Log::Error("Sequence: a step must not have run yet; create it in the same frame as the sequence");
    return;
  }
  if (child->kind == TweenKind::Sequence && child->loops < 0) {
    Log::Error("Sequence: an endlessly repeating sequence cannot be a step");
    return;
  }
  const double start = join ? owner->lastStepStart : owner->loopDuration;
  owner->steps.push_back({.start = start, .child = step.index_});
  owner->lastStepStart = start;
  // A joined step moves the end only if it outlasts it: joined to a first step of 2 s, one of 0.5
  // s leaves 2 and one of 3 s gives 3.
  owner->loopDuration = std::max(owner->loopDuration, start + child->Span());
  child->parent = sequence.index_;
  ++child->generation;  // the sequence controls it now; its own handle goes stale
}

void TweenManager::AddInterval(TweenHandle sequence, float seconds) {
  TweenRecord* owner = BuildableSequence(sequence);
  if (!owner) return;
  // Taken before the wait is added, so a following Join starts where the wait begins.
  owner->lastStepStart = owner->loopDuration;
  // Negative and NaN waits add nothing, so the end never moves backwards.
  owner->loopDuration += seconds > 0 ? seconds : 0;
}

void TweenManager::AddCallback(TweenHandle sequence, Callback callback) {
  TweenRecord* owner = BuildableSequence(sequence);
  if (!owner) return;
  // A following Join starts at the moment of the callback.
  owner->lastStepStart = owner->loopDuration;
  owner->steps.push_back({.start = owner->loopDuration, .callback = std::move(callback)});
}

}  // namespace engine
