#include <algorithm>
#include <limits>

#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_record.hpp"
#include "engine/tween/tween_values.hpp"

// Playback of tweens and sequences. Every callback may kill or create tweens, so after each one the code re-checks
// that the record it works on still has the generation it started with; records are only recycled at the end of
// the pass, so reading a record that died meanwhile is safe.

namespace engine {
namespace {

// A time past the end of anything finite. Seeking there completes a record exactly, where a computed end time
// could fall a rounding error short.
constexpr double kEnd = std::numeric_limits<double>::infinity();

}  // namespace

void TweenManager::Tick(float deltaTime) {
  // Tweens created during this pass (by callbacks) are appended behind `count` and first run next pass.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = active_[i];
    TweenRecord& record = *records_[index];
    if (!record.alive || record.parent != kNoRecord) continue;
    record.elapsed += deltaTime;
    Seek(index, record.elapsed);
  }
  RecycleDead();
}

bool TweenManager::Seek(uint32_t index, double time) {
  return records_[index]->kind == TweenKind::Sequence ? SeekSequence(index, time) : SeekTween(index, time);
}

bool TweenManager::SeekTween(uint32_t index, double time) {
  TweenRecord& tween = *records_[index];
  const uint32_t generation = tween.generation;
  Object* target = tween.target.Get();
  if (!target) {
    // The target is gone: the tween dies silently, and so does the sequence it belongs to.
    DieWithSteps(RootOf(index));
    return false;
  }
  tween.advanced = true;
  if (time < tween.delay) return false;

  if (!tween.started) {
    CaptureStart(tween, *target);
    tween.started = true;
    if (tween.generation != generation) return false;  // a getter killed it
  }
  const double progress = tween.duration > 0 ? std::min((time - tween.delay) / tween.duration, 1.0) : 1.0;
  ApplyProgress(tween, *target, tween.easing.Evaluate(static_cast<float>(progress)));
  if (tween.generation != generation) return false;  // a setter killed it
  if (tween.onUpdate) {
    tween.onUpdate();
    if (tween.generation != generation) return false;
  }
  if (progress < 1) return false;

  tween.done = true;
  // A standalone tween is over before its on-complete runs: a Kill from there (a replacement) does nothing.
  if (tween.parent == kNoRecord) Die(index);
  if (tween.onComplete) tween.onComplete();
  return true;
}

bool TweenManager::SeekSequence(uint32_t index, double time) {
  TweenRecord& sequence = *records_[index];
  const uint32_t generation = sequence.generation;
  sequence.advanced = true;
  for (;;) {
    const double loopTime = time - sequence.loopsDone * sequence.loopDuration;
    if (loopTime < sequence.loopDuration) {
      SeekSteps(index, loopTime);
      return false;
    }
    // This repetition is over: finish every step, then complete or restart.
    if (!SeekSteps(index, kEnd)) return false;
    ++sequence.loopsDone;
    if (sequence.loops >= 0 && sequence.loopsDone >= sequence.loops) {
      sequence.done = true;
      if (sequence.parent == kNoRecord) DieWithSteps(index);
      if (sequence.onComplete) sequence.onComplete();
      return true;
    }
    RewindSteps(index);
    if (sequence.generation != generation) return false;  // a setter killed it
    // An empty timeline repeats once per pass instead of spinning here.
    if (sequence.loopDuration <= 0) return false;
  }
}

bool TweenManager::SeekSteps(uint32_t index, double loopTime) {
  TweenRecord& sequence = *records_[index];
  const uint32_t generation = sequence.generation;
  // Steps are fixed once the sequence runs, so the list does not change under this loop.
  for (SequenceStep& step : sequence.steps) {
    if (step.done || loopTime < step.start) continue;
    if (step.child == kNoRecord) {
      step.done = true;
      if (step.callback) step.callback();
    } else {
      step.done = Seek(step.child, loopTime - step.start);
    }
    if (sequence.generation != generation) return false;
  }
  return true;
}

void TweenManager::RewindSteps(uint32_t index) {
  // Latest first, so that where steps animate the same value the earliest one's start value is what remains.
  std::vector<SequenceStep>& steps = records_[index]->steps;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    step->done = false;
    if (step->child != kNoRecord) Rewind(step->child);
  }
}

void TweenManager::Rewind(uint32_t index) {
  TweenRecord& record = *records_[index];
  record.done = false;
  if (record.kind == TweenKind::Sequence) {
    record.loopsDone = 0;
    RewindSteps(index);
  } else if (record.started) {
    if (Object* target = record.target.Get()) ApplyProgress(record, *target, record.easing.Evaluate(0));
  }
}

void TweenManager::Finish(uint32_t index) {
  TweenRecord& record = *records_[index];
  // Its own callbacks run on the way to the end; a kill from there must not start over.
  record.finishing = true;
  if (record.kind != TweenKind::Sequence) {
    SeekTween(index, kEnd);
    return;
  }
  if (!SeekSteps(index, kEnd)) return;
  record.done = true;
  DieWithSteps(index);
  if (record.onComplete) record.onComplete();
}

}  // namespace engine
