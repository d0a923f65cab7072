/*
 * Draws integers and floats from one 64-bit Mersenne Twister, whose state advances with the draws.
 */
#include "engine/core/random.hpp"

#include <utility>

namespace engine {

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The distribution includes both ends, hence the minus one: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(maxExclusive) - 1);
  return static_cast<int>(dist(engine_));
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // Draw on [0, 1] inclusive at both ends, then scale.
  const double unit = static_cast<double>(engine_()) / static_cast<double>(std::mt19937_64::max());
  return static_cast<float>(min + (max - min) * unit);
}

}  // namespace engine
