/*
 * Turns each deferred call into a coroutine started on the world's task runner with this component
 * as its owner. The coroutine waits for a frame, a time or a condition, then makes the call unless
 * it is empty.
 */
#include "game/core/utils.hpp"

#include <cmath>

#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"

namespace Common {
namespace {

// The callback is taken by value so that the coroutine owns it after the caller has returned.
engine::Task NextFrameRoutine(engine::Callback method) {
  co_yield engine::WaitFrame{};
  if (method) method();
}

engine::Task AfterSecondsRoutine(double seconds, engine::Callback method) {
  co_yield engine::WaitSeconds{seconds};
  if (method) method();
}

engine::Task WhenRoutine(engine::InplaceFunction<bool()> condition, engine::Callback method) {
  while (!condition()) co_yield engine::WaitFrame{};
  if (method) method();
}

}  // namespace

void Utils::RunNextFrame(engine::Callback method) {
  world().Tasks().Start(*this, NextFrameRoutine(std::move(method)));
}

void Utils::RunAfter(float seconds, engine::Callback method) {
  world().Tasks().Start(*this, AfterSecondsRoutine(std::isnan(seconds) ? 0.0 : seconds, std::move(method)));
}

void Utils::RunAfter(engine::InplaceFunction<bool()> condition, engine::Callback method) {
  // WhenRoutine calls the condition unchecked, so an empty one must stop here.
  if (!condition) {
    engine::Log::Error("Utils.RunAfter needs a condition; the call is dropped");
    return;
  }
  world().Tasks().Start(*this, WhenRoutine(std::move(condition), std::move(method)));
}

}  // namespace Common
