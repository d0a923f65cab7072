#include "engine/platform/haptics.hpp"

namespace engine {

void Haptics::Play(HapticEffect effect, int durationMs, uint64_t frame) {
  const HapticPulse pulse{effect, effect == HapticEffect::Vibration ? durationMs : 0, frame};
  // The record is for tests and tools; keep it bounded on very long runs, within the room reserved for it.
  if (played_.size() >= kRecordLimit) played_.erase(played_.begin(), played_.begin() + kRecordLimit / 2);
  played_.push_back(pulse);
  if (output_) output_(pulse);
}

}  // namespace engine
