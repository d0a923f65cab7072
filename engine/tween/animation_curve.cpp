#include "engine/tween/animation_curve.hpp"

#include <algorithm>

namespace engine {

namespace {

std::shared_ptr<const std::vector<Keyframe>> Sorted(std::vector<Keyframe> keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return std::make_shared<const std::vector<Keyframe>>(std::move(keys));
}

}  // namespace

AnimationCurve::AnimationCurve() {
  // Every default curve is the same line: one copy of its keys for all of them.
  static const std::shared_ptr<const std::vector<Keyframe>> kLine = Sorted({{0, 0, 1, 1}, {1, 1, 1, 1}});
  keys_ = kLine;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(Sorted(std::move(keys))) {}

float AnimationCurve::Evaluate(float time) const {
  const std::vector<Keyframe>& keys = *keys_;
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;

  // The segment [left, right] with left.time <= time < right.time; right.time > left.time by construction.
  const auto right =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& a = *(right - 1);
  const Keyframe& b = *right;
  const float span = b.time - a.time;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Cubic Hermite basis; the tangents are slopes per unit time, so they scale with the segment's length.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
