#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/inplace_function.hpp"
#include "engine/core/random.hpp"
#include "engine/math/math.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_handle.hpp"
#include "engine/tween/tween_options.hpp"

namespace engine {

class Object;
class Transform;
struct TweenRecord;

// The world's tweens: values of objects animated over scaled time, advanced once per frame in the world's tween
// pass (World::Tweens()). Main thread only.
//
// Timing. A tween created before the pass (in Update, a task, LateUpdate of the previous frame, …) advances in that
// frame's pass by the frame's scaled delta; one created during the pass (from a tween callback) first advances in the
// next frame's pass. A tween waits out its delay, then reads its start value from the target, then moves from there
// to its end value over `duration` seconds, shaped by its easing; time left over in the frame its delay ends counts
// towards the motion. A duration of 0 (or less) completes at its first pass after the delay. At the end the target
// holds the end value exactly.
//
// Targets. Every tween names the object it animates. When that object is destroyed the tween dies silently at its
// next pass: no callback runs and it never touches the target again. Deactivated objects keep being tweened.
// Several tweens may drive one value; each pass they apply in creation order, so the newest one wins.
//
// Cost. Records are pooled: after warm-up a pass allocates nothing. Callbacks, getters and setters are kept in place
// (InplaceFunction), so creating a tween allocates only for an authored curve, a shake's swings, a sequence's steps
// beyond the capacity its record had, or a pool that has to grow.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // --- tweens of a transform ---------------------------------------------------------------------------------
  // World position to `to` (world units).
  TweenHandle Move(Transform& target, const Vec3& to, float duration, TweenOptions options = {});
  // Local position (relative to the parent) to `to`.
  TweenHandle LocalMove(Transform& target, const Vec3& to, float duration, TweenOptions options = {});
  // World rotation to `to`, the shortest way (a turn of at most half a revolution about one axis). Eases that
  // overshoot turn past the target and back.
  TweenHandle Rotate(Transform& target, const Quat& to, float duration, TweenOptions options = {});
  // Local rotation to the Euler angles `eulerDegrees` (Z, then X, then Y), the shortest way.
  TweenHandle LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration, TweenOptions options = {});
  // Local scale to `to`, per axis or uniform.
  TweenHandle Scale(Transform& target, const Vec3& to, float duration, TweenOptions options = {});
  TweenHandle Scale(Transform& target, float to, float duration, TweenOptions options = {});

  // A float reached through `getter` and `setter` (UI alpha, a width, a material property, a field), on behalf of
  // `target`: the tween dies silently with it. `getter` runs once, when the tween starts; `setter` on every change.
  // Both must be callable.
  TweenHandle Float(Object& target, InplaceFunction<float()> getter, InplaceFunction<void(float)> setter, float to,
                    float duration, TweenOptions options = {});

  // Shakes the local rotation about its start for `duration` seconds and ends exactly at the start rotation. The
  // offset is a turn of at most `strength` degrees per axis of the object's own frame (uniform: the same on all
  // three). The swings are drawn from the manager's own generator, so a run that makes the same calls shakes the
  // same way. Default easing: an even pace.
  TweenHandle ShakeRotation(Transform& target, float duration, const Vec3& strength, ShakeOptions shake = {},
                            TweenOptions options = {});
  TweenHandle ShakeRotation(Transform& target, float duration, float strength, ShakeOptions shake = {},
                            TweenOptions options = {});

  // --- sequences -------------------------------------------------------------------------------------------------
  // A new, empty sequence; add its steps through the returned builder before the next pass (see Sequence).
  Sequence CreateSequence(SequenceOptions options = {});

  // Tweens and sequences alive, the steps of sequences included.
  size_t ActiveCount() const { return liveCount_; }

  // The world's tween pass: advances every tween by `deltaTime` seconds of scaled time and runs their callbacks.
  void Tick(float deltaTime);

 private:
  friend class TweenHandle;
  friend class Sequence;

  // --- records (tween_manager.cpp) ---
  uint32_t Create(Object* target, float duration, TweenOptions&& options);
  TweenHandle HandleOf(uint32_t index);
  // The record a handle names, or null when the handle is stale or empty.
  TweenRecord* Find(TweenHandle handle) const;
  // Ends a record's life: its handles go stale; the record is recycled after the pass.
  void Die(uint32_t index);
  // Kills a record and, for a sequence, its steps, without running anything.
  void DieWithSteps(uint32_t index);
  // Runs on-kill of a killed record and of its unfinished steps.
  void NotifyKilled(uint32_t index);
  uint32_t RootOf(uint32_t index) const;
  void RecycleDead();

  // --- control (tween_handle.cpp) ---
  bool IsActive(TweenHandle handle) const;
  void Kill(TweenHandle handle, bool complete);

  // --- sequence building (sequence.cpp) ---
  void AddStep(TweenHandle sequence, TweenHandle step, bool join);
  void AddInterval(TweenHandle sequence, float seconds);
  void AddCallback(TweenHandle sequence, Callback callback);
  TweenRecord* BuildableSequence(TweenHandle sequence);

  // --- playback (tween_playback.cpp) ---
  // Moves a record to `time` seconds after it began (its delay included) and runs what it reaches. Returns whether
  // it reached its end (in its sequence's current repetition, for a step).
  bool Seek(uint32_t index, double time);
  bool SeekTween(uint32_t index, double time);
  bool SeekSequence(uint32_t index, double time);
  // Seeks a sequence's steps to `loopTime`; false when the sequence died meanwhile.
  bool SeekSteps(uint32_t index, double loopTime);
  // Puts a sequence's steps back to their start values for its next repetition.
  void RewindSteps(uint32_t index);
  // Puts a step back to its start value (for a sequence step: its own steps, and its count of repetitions).
  void Rewind(uint32_t index);
  // Kill(true): jumps to the end and completes.
  void Finish(uint32_t index);

  std::vector<std::unique_ptr<TweenRecord>> records_;  // the pool; a record never moves while callbacks create more
  std::vector<uint32_t> active_;                       // standalone tweens and sequences, in creation order
  std::vector<uint32_t> free_;                         // recycled records ready for reuse
  std::vector<uint32_t> dead_;                         // died since the last recycling
  size_t liveCount_ = 0;
  Random shakeRandom_;
};

}  // namespace engine
