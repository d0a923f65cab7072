// Holds the runner to its promise of no heap allocation per pass in steady state.

#include <gtest/gtest.h>

#include <array>

#include "engine/tasks/task_frame_pool.hpp"
#include "engine/tasks/task_runner.hpp"
#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

using testing_support::AllocationCount;

Task WaitFrames() {
  for (;;) co_yield WaitFrame{};
}
Task WaitHalfSeconds() {
  for (;;) co_yield WaitSeconds{0.5};
}
Task WaitForFlag(const bool* flag) {
  for (;;) co_yield WaitUntil{[flag] { return *flag; }};
}
Task OneFrameThenEnd(int* ends) {
  co_yield WaitFrame{};
  ++*ends;
}

constexpr double kFrame = 1.0 / 60.0;

TEST(TaskAllocation, PassesOverWaitingTasksDoNotAllocate) {
  TaskRunner runner;
  bool flag = false;
  for (int i = 0; i < 100; ++i) {
    runner.Start(WaitFrames());
    runner.Start(WaitHalfSeconds());
    runner.Start(WaitForFlag(&flag));
  }
  double clock = 0;
  for (int frame = 0; frame < 60; ++frame) runner.Tick(clock += kFrame);  // warm up: every kind has resumed

  const AllocationCount allocations;
  for (int frame = 0; frame < 600; ++frame) {
    flag = frame % 2 == 0;
    runner.Tick(clock += kFrame);
  }
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(runner.RunningCount(), 300u);
}

// Frames, slots and the start-order list are all recycled once the runner has held that many tasks (up to the
// pool's cache of frames of one size).
TEST(TaskAllocation, RestartingTasksReusesTheirFrames) {
  TaskRunner runner;
  int ends = 0;
  double clock = 0;
  constexpr int kTasks = static_cast<int>(TaskFramePool::kMaxCachedPerClass);
  auto cycle = [&] {
    for (int i = 0; i < kTasks; ++i) runner.Start(OneFrameThenEnd(&ends));
    runner.Tick(clock += kFrame);
  };
  cycle();

  const AllocationCount allocations;
  for (int round = 0; round < 100; ++round) cycle();
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(ends, 101 * kTasks);
}

// The runner's lists have room for every task it holds: more tasks ending in one pass than ever before do not grow
// them.
TEST(TaskAllocation, ManyTasksEndingInOnePassDoNotAllocate) {
  TaskRunner runner;
  int ends = 0;
  for (int i = 0; i < 100; ++i) runner.Start(OneFrameThenEnd(&ends));

  const AllocationCount allocations;
  runner.Tick(kFrame);
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(ends, 100);
  EXPECT_EQ(runner.RunningCount(), 0u);
}

// A condition that captures more than a std::function keeps in place, built anew at every yield.
Task WaitForAnyFlag(std::array<const bool*, 4> flags, int* resumes) {
  for (;;) {
    co_yield WaitUntil{[flags] { return *flags[0] || *flags[1] || *flags[2] || *flags[3]; }};
    ++*resumes;
  }
}

TEST(TaskAllocation, ConditionsWithLargeCapturesDoNotAllocate) {
  TaskRunner runner;
  bool flags[4] = {};
  int resumes = 0;
  runner.Start(WaitForAnyFlag({&flags[0], &flags[1], &flags[2], &flags[3]}, &resumes));
  double clock = 0;
  runner.Tick(clock += kFrame);

  const AllocationCount allocations;
  for (int frame = 0; frame < 100; ++frame) {
    for (bool& flag : flags) flag = false;
    flags[frame % 4] = frame % 2 == 0;  // each flag in turn, every other frame
    runner.Tick(clock += kFrame);
  }
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(resumes, 50);
}

TEST(TaskAllocation, StartingAndStoppingBetweenPassesDoesNotAllocate) {
  TaskRunner runner;
  for (int i = 0; i < 8; ++i) runner.Stop(runner.Start(WaitFrames()));

  const AllocationCount allocations;
  for (int i = 0; i < 10000; ++i) runner.Stop(runner.Start(WaitFrames()));
  EXPECT_EQ(allocations.Count(), 0);
}

// A frame of nearly a kilobyte: a size no other test runs.
Task HoldsABlock(int* ends) {
  volatile char block[900] = {};
  co_yield WaitFrame{};
  *ends += block[0] + 1;
}

// The first tasks of a size, several at once, as a level's first delayed calls: their frames came with the runner.
TEST(TaskAllocation, AFreshRunnerStartsTasksOfANewSizeWithoutAllocating) {
  TaskRunner runner;
  int ends = 0;
  for (int i = 0; i < 8; ++i) runner.Start(OneFrameThenEnd(&ends));  // the runner's own lists grow
  runner.Tick(kFrame);

  const AllocationCount allocations;
  for (int i = 0; i < 8; ++i) runner.Start(HoldsABlock(&ends));
  runner.Tick(2 * kFrame);
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(ends, 16);
}

}  // namespace
}  // namespace engine
