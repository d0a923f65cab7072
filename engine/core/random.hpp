#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The world's seedable random numbers. One generator per world, so a seeded run is repeatable.
class Random {
 public:
  explicit Random(uint64_t seed = 0) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }

  // Uniform integer with min <= r < maxExclusive; returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform float with min <= r <= max (either order).
  float Range(float min, float max);
  // Uniform float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
