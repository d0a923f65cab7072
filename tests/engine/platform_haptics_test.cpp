#include "engine/platform/haptics.hpp"

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

// A long session: the record stays bounded, keeps the latest pulses in order, and playing never allocates.
TEST(Haptics, TheRecordKeepsTheLatestPulsesWithinItsLimitWithoutAllocating) {
  Haptics haptics;
  constexpr uint64_t kPulses = 3 * Haptics::kRecordLimit + 5;
  const testing_support::AllocationCount allocations;
  for (uint64_t frame = 0; frame < kPulses; ++frame) {
    haptics.Play(HapticEffect::Vibration, 40, frame);
    ASSERT_LE(haptics.Played().size(), Haptics::kRecordLimit);
  }
  EXPECT_EQ(allocations.Count(), 0);

  const auto& played = haptics.Played();
  ASSERT_GE(played.size(), Haptics::kRecordLimit / 2);
  EXPECT_EQ(played.back().frame, kPulses - 1);
  for (size_t i = 1; i < played.size(); ++i) ASSERT_EQ(played[i].frame, played[i - 1].frame + 1);
}

}  // namespace
}  // namespace engine
