#pragma once

// Internal to the tween module: the pooled record behind every tween and sequence.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/inplace_function.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"
#include "engine/tween/easing.hpp"

namespace engine {

inline constexpr uint32_t kNoRecord = std::numeric_limits<uint32_t>::max();

enum class TweenKind : uint8_t {
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  Scale,
  Float,
  RotationShake,
  Sequence,
};

// One step of a sequence's timeline: a child record, or a callback when `child` is kNoRecord.
struct SequenceStep {
  double start = 0;  // seconds into each repetition
  uint32_t child = kNoRecord;
  Callback callback;
  bool done = false;  // reached its end in the current repetition
};

struct TweenRecord {
  // --- identity and life ---
  uint32_t generation = 1;  // moves on when the record dies or is taken over by a sequence
  bool alive = false;
  bool advanced = false;   // has been through a pass: too late to make it a step or to add steps
  bool started = false;    // start value read (tweens); reused across repetitions of its sequence
  bool done = false;       // reached its end (in the current repetition of its sequence, for a step)
  bool finishing = false;  // jumping to its end through Kill(true); further kills do nothing
  uint32_t parent = kNoRecord;
  TweenKind kind = TweenKind::Position;
  Ref<Object> target;

  // --- timing ---
  float delay = 0;
  float duration = 0;
  double elapsed = 0;  // seconds since creation, standalone records only
  Easing easing;

  // --- values: vectors for positions and scales, quaternions for rotations, floats through getter and setter ---
  Vec3 fromVector{0};
  Vec3 toVector{0};
  Quat fromRotation{1, 0, 0, 0};
  Quat toRotation{1, 0, 0, 0};
  Vec3 turnAxis{0, 1, 0};  // the shortest turn from fromRotation to toRotation
  float turnRadians = 0;
  float fromFloat = 0;
  float toFloat = 0;
  InplaceFunction<float()> getter;
  InplaceFunction<void(float)> setter;
  std::vector<Vec3> shakeOffsets;  // rotation vectors in degrees at evenly spaced times, zero at both ends

  // --- sequences ---
  std::vector<SequenceStep> steps;
  double loopDuration = 0;
  double lastStepStart = 0;  // where Join places its step
  int loops = 1;             // -1: endless
  int loopsDone = 0;

  Callback onUpdate;
  Callback onComplete;
  Callback onKill;

  // Seconds from the record's start to its end within a sequence.
  double Span() const { return kind == TweenKind::Sequence ? loopDuration * loops : double(delay) + duration; }

  // Back to a free record, keeping the generation and the capacity of its lists.
  void Recycle();
};

}  // namespace engine
