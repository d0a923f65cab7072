#pragma once

#include <memory>
#include <vector>

namespace engine {

// One key of an AnimationCurve. Tangents are slopes: value units per time unit.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key from the left
  float outTangent = 0;  // slope leaving the key to the right
};

// An authored curve: keys joined by cubic Hermite segments, each shaped by the out tangent of its left key and the
// in tangent of its right key. Before the first key the curve holds the first key's value, after the last key the
// last key's value. Used as a tween's easing it maps normalised time 0 … 1 to progress (typically 0 … 1 as well).
// The keys never change once made, so copies share them: copying a curve (as every tween that eases by it does)
// allocates nothing.
class AnimationCurve {
 public:
  // The straight line from (0, 0) to (1, 1).
  AnimationCurve();
  // Keys in any order; they are sorted by time here (keys at equal times keep their order, making a jump).
  // No keys gives a curve that is 0 everywhere.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  float Evaluate(float time) const;
  // The keys, sorted by time.
  const std::vector<Keyframe>& Keys() const { return *keys_; }

 private:
  std::shared_ptr<const std::vector<Keyframe>> keys_;  // never null
};

}  // namespace engine
