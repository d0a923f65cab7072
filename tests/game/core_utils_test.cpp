/*
 * Checks the deferred calls of Common::Utils, which run an action on the next frame, after a time
 * or once a condition holds. The fixture puts one Utils in a fresh world, and the tests step that
 * world by hand, so the moment of each call is exact.
 */
#include <gtest/gtest.h>

#include "engine/core/ref.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/utils.hpp"

namespace {

class Deferred : public ::testing::Test {
 protected:
  Deferred() { world.CreateObject("utils").AddComponent<Common::Utils>(); }
  Common::Utils& utils() { return *Common::Utils::Instance(); }
  engine::SteppingWorld world;
};

TEST_F(Deferred, NextFrameNeverRunsInsideTheCall) {
  int calls = 0;
  utils().RunNextFrame([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  world.StepFrame();
  EXPECT_EQ(calls, 1);
  world.StepFrames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(Deferred, RunAfterSecondsFiresAtTheFirstPassThatReachesTheTarget) {
  while (world.Tasks().Clock() < 10.0) world.StepFrame();
  const double start = world.Tasks().Clock();
  double firedAt = -1;
  utils().RunAfter(1.0f, [&] { firedAt = world.Tasks().Clock(); });
  EXPECT_LT(firedAt, 0);
  world.StepSeconds(2);
  EXPECT_GE(firedAt, start + 1.0);
  // The call may come up to one frame late, since the clock moves in whole frames; 1e-6 allows for
  // rounding.
  EXPECT_LT(firedAt, start + 1.0 + engine::SteppingWorld::kFrameTime + 1e-6);
}

TEST_F(Deferred, NanSecondsCountAsZero) {
  int calls = 0;
  // NaN compares false with everything, so a plain wait for the clock to reach such a target might
  // never end.
  utils().RunAfter(NAN, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  world.StepFrame();
  EXPECT_EQ(calls, 1);
}

TEST_F(Deferred, ConditionAlreadyTrueRunsBeforeReturningAndFalseKeepsPolling) {
  int calls = 0;
  utils().RunAfter([] { return true; }, [&] { ++calls; });
  EXPECT_EQ(calls, 1);

  int polls = 0;
  // The count is never below zero, so this condition stays false while counting how often it is
  // asked.
  utils().RunAfter([&] { return ++polls < 0; }, [&] { ++calls; });
  world.StepFrames(10);
  EXPECT_EQ(polls, 11);  // once at the call, then once per frame
  EXPECT_EQ(calls, 1);
}

TEST_F(Deferred, CallOutlivesTheObjectThatAskedForIt) {
  engine::GameObject& asker = world.CreateObject("asker");
  int calls = 0;
  // The request carries no link to the asker: the wait belongs to Utils and survives the asker's
  // destruction.
  utils().RunAfter(0.5f, [&] { ++calls; });
  world.Destroy(asker);
  world.StepSeconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Deferred, SecondUtilsDestroysItsOwnObject) {
  engine::GameObject& second = world.CreateObject("second utils");
  second.AddComponent<Common::Utils>();
  engine::Ref<engine::GameObject> secondRef = second;
  world.StepFrame();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(Common::Utils::Instance()->Name(), "utils");
}

}  // namespace
