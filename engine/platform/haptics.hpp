#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// The three effects a phone's haptic hardware is asked for.
enum class HapticEffect {
  LightImpact,  // a light tap
  Failure,      // the platform's failure pattern
  Vibration,    // the plain device vibration of a given length
};

struct HapticPulse {
  HapticEffect effect = HapticEffect::LightImpact;
  int durationMs = 0;  // Vibration only
  uint64_t frame = 0;  // world frame in which it was played
};

// The device's haptics. Every pulse is recorded (headless runs and tests read the record) and handed to the
// output, which the front end sets to make it felt. Nothing is merged or filtered here: that is the caller's policy.
// The record keeps at most kRecordLimit pulses: when full, its older half is dropped. Its room is taken once, at
// construction, so playing never allocates (the output aside).
class Haptics {
 public:
  using Output = std::function<void(const HapticPulse&)>;
  static constexpr std::size_t kRecordLimit = 4096;

  Haptics() { played_.reserve(kRecordLimit); }

  void Play(HapticEffect effect, int durationMs, uint64_t frame);
  void SetOutput(Output output) { output_ = std::move(output); }

  const std::vector<HapticPulse>& Played() const { return played_; }
  void ClearRecord() { played_.clear(); }

 private:
  Output output_;
  std::vector<HapticPulse> played_;
};

}  // namespace engine
