#pragma once

// Internal to the tween module: the swings of a rotation shake.

#include <vector>

#include "engine/core/random.hpp"
#include "engine/math/math.hpp"
#include "engine/tween/tween_options.hpp"

namespace engine {

// Fills `offsets` with the shake's turning points, as rotation vectors in degrees (axis × angle), evenly spaced in
// time: zero first and last, and each one within `strength` per axis. Consecutive swings head roughly opposite
// ways, deviating by up to `shake.randomness` degrees.
void BuildShakeOffsets(std::vector<Vec3>& offsets, float duration, const Vec3& strength, const ShakeOptions& shake,
                       Random& random);
// The offset at `progress` (0 … 1) through the shake: a smooth swing between the neighbouring turning points.
Vec3 ShakeOffsetAt(const std::vector<Vec3>& offsets, float progress);
// The rotation of a rotation vector in degrees.
Quat RotationFromVector(const Vec3& degrees);

}  // namespace engine
