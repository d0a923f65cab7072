#pragma once

// Internal to the tween module: reading and writing the animated value of each kind of tween.

#include "engine/tween/tween_record.hpp"

namespace engine {

// Reads the start value from the target (and, for rotations, works out the shortest turn to the end).
void CaptureStart(TweenRecord& record, Object& target);
// Writes the value at eased progress `progress` (0 at the start, 1 at the end; eases may overshoot either side).
// At exactly 1 the target receives the end value itself; at exactly 0 the start value.
void ApplyProgress(const TweenRecord& record, Object& target, float progress);

}  // namespace engine
