/*
 * Creates, looks up and retires the pooled records behind tweens and sequences. Each creator takes
 * a record through Create, fills in what its kind needs and returns a handle carrying the record's
 * current generation. Die raises that generation and queues the index in dead_, while the record's
 * contents stay readable. RecycleDead, run at the end of Tick, then clears the queued records and
 * moves their indices to free_ for the next Create.
 */
#include "engine/tween/tween_manager.hpp"

#include <algorithm>

#include "engine/core/transform.hpp"
#include "engine/tween/rotation_shake.hpp"
#include "engine/tween/tween_record.hpp"

namespace engine {
namespace {

// Shakes draw from their own generator: cosmetic randomness must not shift the game's seeded draws.
constexpr uint64_t kShakeSeed = 0x5eed5ca1e;
// Swings every new record has room for (three seconds at the default vibrato), so that shakes up to that length
// reuse a record without allocating.
constexpr size_t kShakeOffsetsRoom = 32;

}  // namespace

// The generation is left alone, since resetting it would let old handles match again. The kind and
// end values also keep their old contents, so a creator must set the kind and whatever end value
// that kind uses.
void TweenRecord::Recycle() {
  alive = advanced = started = done = finishing = false;
  parent = kNoRecord;
  target = nullptr;
  delay = duration = 0;
  elapsed = 0;
  easing = Easing();
  getter = nullptr;
  setter = nullptr;
  shakeOffsets.clear();
  steps.clear();
  loopDuration = lastStepStart = 0;
  loops = 1;
  loopsDone = 0;
  onUpdate = nullptr;
  onComplete = nullptr;
  onKill = nullptr;
}

TweenManager::TweenManager() : shakeRandom_(kShakeSeed) {}
TweenManager::~TweenManager() = default;

// --- creation --------------------------------------------------------------------------------------------------

uint32_t TweenManager::Create(Object* target, float duration, TweenOptions&& options) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.push_back(std::make_unique<TweenRecord>());
    records_.back()->shakeOffsets.reserve(kShakeOffsetsRoom);
    // Room for every record to die and be recycled, so that a pass never grows these lists (the pool's capacity,
    // not its size, keeps the growth geometric).
    dead_.reserve(records_.capacity());
    free_.reserve(records_.capacity());
  }
  TweenRecord& record = *records_[index];
  record.alive = true;
  record.target = target;
  // Negated comparisons also turn NaN into 0.
  record.duration = duration > 0 ? duration : 0;
  record.delay = options.delay > 0 ? options.delay : 0;
  record.easing = std::move(options.easing);
  record.onUpdate = std::move(options.onUpdate);
  record.onComplete = std::move(options.onComplete);
  record.onKill = std::move(options.onKill);
  // Appending keeps creation order, which decides who wins when several tweens drive one value. It
  // also puts a tween created by a callback behind the count Tick took at its start.
  active_.push_back(index);
  ++liveCount_;
  return index;
}

TweenHandle TweenManager::HandleOf(uint32_t index) {
  return TweenHandle(this, index, records_[index]->generation);
}

TweenHandle TweenManager::Move(Transform& target, const Vec3& to, float duration, TweenOptions options) {
  const uint32_t index = Create(&target, duration, std::move(options));
  records_[index]->kind = TweenKind::Position;
  records_[index]->toVector = to;
  return HandleOf(index);
}

TweenHandle TweenManager::LocalMove(Transform& target, const Vec3& to, float duration, TweenOptions options) {
  const uint32_t index = Create(&target, duration, std::move(options));
  records_[index]->kind = TweenKind::LocalPosition;
  records_[index]->toVector = to;
  return HandleOf(index);
}

TweenHandle TweenManager::Rotate(Transform& target, const Quat& to, float duration, TweenOptions options) {
  const uint32_t index = Create(&target, duration, std::move(options));
  records_[index]->kind = TweenKind::Rotation;
  // Accepts a quaternion of another length: w = 2 with x, y and z at 0 becomes w = 1.
  records_[index]->toRotation = glm::normalize(to);
  return HandleOf(index);
}

TweenHandle TweenManager::LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration,
                                      TweenOptions options) {
  const uint32_t index = Create(&target, duration, std::move(options));
  records_[index]->kind = TweenKind::LocalRotation;
  records_[index]->toRotation = math::FromEuler(eulerDegrees);
  return HandleOf(index);
}

TweenHandle TweenManager::Scale(Transform& target, const Vec3& to, float duration, TweenOptions options) {
  const uint32_t index = Create(&target, duration, std::move(options));
  records_[index]->kind = TweenKind::Scale;
  records_[index]->toVector = to;
  return HandleOf(index);
}

TweenHandle TweenManager::Scale(Transform& target, float to, float duration, TweenOptions options) {
  return Scale(target, Vec3(to), duration, std::move(options));
}

TweenHandle TweenManager::Float(Object& target, InplaceFunction<float()> getter, InplaceFunction<void(float)> setter,
                                float to, float duration, TweenOptions options) {
  const uint32_t index = Create(&target, duration, std::move(options));
  TweenRecord& record = *records_[index];
  record.kind = TweenKind::Float;
  record.getter = std::move(getter);
  record.setter = std::move(setter);
  record.toFloat = to;
  return HandleOf(index);
}

TweenHandle TweenManager::ShakeRotation(Transform& target, float duration, const Vec3& strength, ShakeOptions shake,
                                        TweenOptions options) {
  const uint32_t index = Create(&target, duration, std::move(options));
  TweenRecord& record = *records_[index];
  record.kind = TweenKind::RotationShake;
  if (record.easing.IsDefault()) record.easing = Ease::Linear;
  // Takes the duration from the record, not the parameter, because Create has already turned
  // negative and NaN durations into 0 there.
  BuildShakeOffsets(record.shakeOffsets, record.duration, strength, shake, shakeRandom_);
  return HandleOf(index);
}

TweenHandle TweenManager::ShakeRotation(Transform& target, float duration, float strength, ShakeOptions shake,
                                        TweenOptions options) {
  return ShakeRotation(target, duration, Vec3(strength), shake, std::move(options));
}

Sequence TweenManager::CreateSequence(SequenceOptions options) {
  // A sequence has no target or duration of its own; its steps supply both. The kind set below
  // routes it to SeekSequence, whereas SeekTween would take the null target for a destroyed object
  // and kill it.
  const uint32_t index =
      Create(nullptr, 0, {.onComplete = std::move(options.onComplete), .onKill = std::move(options.onKill)});
  TweenRecord& record = *records_[index];
  record.kind = TweenKind::Sequence;
  // Thus 3 stays 3 and -1 stays endless, while 0 and -5 both become 1.
  record.loops = options.loops == -1 || options.loops >= 1 ? options.loops : 1;
  return Sequence(*this, HandleOf(index));
}

// --- life ------------------------------------------------------------------------------------------------------

TweenRecord* TweenManager::Find(TweenHandle handle) const {
  if (handle.manager_ != this || handle.index_ >= records_.size()) return nullptr;
  TweenRecord* record = records_[handle.index_].get();
  // A handle made at generation 1 stops matching once Die moves the record to 2, even when a newer
  // tween has made the record alive again.
  return record->alive && record->generation == handle.generation_ ? record : nullptr;
}

// Call this once per life: a second call would lower the count again and queue the index twice, so
// two later tweens could share one record. Playback code compares generations after each callback,
// so the increment is also how it notices a death.
void TweenManager::Die(uint32_t index) {
  TweenRecord& record = *records_[index];
  record.alive = false;
  ++record.generation;
  dead_.push_back(index);
  --liveCount_;
}

// Finished steps are included, because a step that reaches its end stays alive for further
// repetitions and only dies with its sequence.
void TweenManager::DieWithSteps(uint32_t index) {
  Die(index);
  for (const SequenceStep& step : records_[index]->steps)
    if (step.child != kNoRecord) DieWithSteps(step.child);
}

void TweenManager::NotifyKilled(uint32_t index) {
  // The records are dead but not recycled before the pass ends, so they can still be read here while the callbacks
  // create and kill other tweens.
  TweenRecord& record = *records_[index];
  // With the first step finished, the second running and the third waiting, the second and third
  // are notified, then the sequence. Rewinding clears the done flags, so a step finished in an
  // earlier repetition counts as unfinished again.
  for (const SequenceStep& step : record.steps)
    if (step.child != kNoRecord && !step.done) NotifyKilled(step.child);
  if (record.onKill) record.onKill();
}

// For a tween inside a sequence that is itself a step, this climbs to the outermost sequence; a
// standalone record returns its own index.
uint32_t TweenManager::RootOf(uint32_t index) const {
  while (records_[index]->parent != kNoRecord) index = records_[index]->parent;
  return index;
}

void TweenManager::RecycleDead() {
  // Steps leave the list as well, since their sequence advances them. Dead indices must be gone
  // before Create can reuse them, or a reused record would be listed twice and advance twice per
  // pass. The erasure keeps the remaining order.
  std::erase_if(active_, [this](uint32_t index) {
    const TweenRecord& record = *records_[index];
    return !record.alive || record.parent != kNoRecord;
  });
  for (uint32_t index : dead_) {
    // Clearing a record destroys its callbacks, so this must wait until none of them is still
    // running.
    records_[index]->Recycle();
    free_.push_back(index);
  }
  dead_.clear();
}

}  // namespace engine
