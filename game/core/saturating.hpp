#pragma once

#include <limits>

// Counters kept across runs (the level number, the analytics counts) stop at the largest int instead of wrapping to a
// negative number: a damaged or hand-edited store may hold that largest value, and signed overflow is undefined.
inline int SaturatingIncrement(int value) {
  return value == std::numeric_limits<int>::max() ? value : value + 1;
}
