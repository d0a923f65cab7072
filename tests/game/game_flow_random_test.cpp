/*
 * Draws from RandomNoRepeate through Init, GetAvailable and GetAvailableAtId, checking that values
 * come in shuffled rounds: each value once per round, and no round opening with the value that
 * closed the one before. Counts of one and zero and bad indices are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/testing/stepping_world.hpp"
#include "game/game_flow/random_no_repeate.hpp"

namespace {

TEST(RandomNoRepeate, EveryCycleIsAPermutationThatDoesNotStartWithThePreviousLast) {
  engine::SteppingWorld world(engine::WorldOptions{.seed = 7});
  RandomNoRepeate random;
  random.Init(3);
  int previousLast = -1;
  for (int cycle = 0; cycle < 50; ++cycle) {
    std::vector<int> drawn;
    for (int i = 0; i < 3; ++i) drawn.push_back(random.GetAvailable());
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{0, 1, 2})) << "cycle " << cycle;
    // Holds -1 through the first round, which has no predecessor to compare with.
    if (previousLast >= 0) {
      EXPECT_NE(drawn.front(), previousLast) << "cycle " << cycle;
    }
    previousLast = drawn.back();
  }
}

TEST(RandomNoRepeate, DegenerateCounts) {
  engine::SteppingWorld world;
  RandomNoRepeate one;
  one.Init(1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(one.GetAvailable(), 0);

  RandomNoRepeate none;
  none.Init(0);
  EXPECT_EQ(none.GetAvailable(), -1);
}

TEST(RandomNoRepeate, IndexOutsideTheRangeAnswersMinusOneAndChangesNothing) {
  engine::SteppingWorld world;
  RandomNoRepeate random;
  random.Init(3);
  // A copy, so the comparison below would notice a failed call that still removed a value.
  const std::vector<int> before = random.Available();
  EXPECT_EQ(random.GetAvailableAtId(-1), -1);
  EXPECT_EQ(random.GetAvailableAtId(3), -1);
  EXPECT_EQ(random.Available(), before);

  // Second cycle: the previous last value is held back, so only two values are available at first.
  for (int i = 0; i < 3; ++i) random.GetAvailableAtId(0);
  EXPECT_EQ(random.GetAvailableAtId(2), -1);
}

}  // namespace
