#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/inplace_function.hpp"

namespace engine {

// --- waits ------------------------------------------------------------------------------------------------------
// A task's body yields one of these after each step; the task runner resumes it when the wait is over. Every yield
// suspends: the earliest a task can go on is the runner's next pass, whatever the wait.

// Resumes at the runner's next pass.
struct WaitFrame {};

// Resumes at the first pass whose clock (TaskRunner::Clock: scaled game time, seconds) has reached the clock at the
// moment of the yield plus `seconds`. NaN and negative durations count as 0, i.e. the next pass; +infinity never ends.
// A value type: keep one around and yield it as often as needed.
struct WaitSeconds {
  double seconds = 0;
};

// Resumes at the first pass, from the next one on, at which `condition` returns true. The condition is called once
// per pass while the task waits, never at the yield itself. It must be callable: an empty one, or one that throws,
// ends the task with an exception entry in the log. The runner keeps a pointer to the function, not a copy: the
// WaitUntil being yielded (a temporary or a local of the task) lives in the task's frame for the whole wait. The
// condition is kept in place (InplaceFunction), so building a wait never allocates.
struct WaitUntil {
  InplaceFunction<bool()> condition;
};

class Task;

// The coroutine promise of Task. Only the task runner reads its state; task bodies interact with it through
// `co_yield <wait>` and `co_return` alone (`co_await` is not supported).
class TaskPromise {
 public:
  enum class Wait : uint8_t { kNone, kFrame, kSeconds, kCondition };

  Task get_return_object() noexcept;
  // Suspended at creation: the runner runs the first step when it starts the task.
  std::suspend_always initial_suspend() noexcept { return {}; }
  // Suspended at the end so the runner, not the coroutine, destroys the frame once the step has returned.
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  std::suspend_always yield_value(WaitFrame) noexcept {
    wait_ = Wait::kFrame;
    return {};
  }
  std::suspend_always yield_value(WaitSeconds wait) noexcept {
    wait_ = Wait::kSeconds;
    seconds_ = wait.seconds;
    return {};
  }
  std::suspend_always yield_value(const WaitUntil& wait) noexcept {
    wait_ = Wait::kCondition;
    condition_ = &wait.condition;
    return {};
  }
  template <class T>
  void await_transform(T&&) = delete;

  // Frames come from a small pool of recycled blocks (see task_frame_pool.hpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;

 private:
  friend class TaskRunner;

  Wait wait_ = Wait::kNone;
  double seconds_ = 0;                                  // kSeconds: the duration as yielded
  double resumeAt_ = 0;                                 // kSeconds: the runner's clock at which the wait ends
  const InplaceFunction<bool()>* condition_ = nullptr;  // kCondition
  std::exception_ptr error_;                            // set when the body let an exception escape
};

// A coroutine the task runner can run: any function returning Task whose body uses `co_yield` with one of the waits
// above (or none, and simply ends). Calling such a function creates the task's frame without running any of its body;
// hand the Task to TaskRunner::Start or StartRoutine, which take it over. A Task destroyed without being started
// destroys its frame unrun.
//
// Lifetime: the frame holds copies of the function's parameters, so pass state by value (or pointers to objects that
// outlive the task). A component's coroutine member that uses `this` belongs in a routine (StartRoutine), which
// ends before the component does. A coroutine lambda's captures live in the lambda object, not in the frame, and
// die with it at the end of the statement that calls it. So a lambda passes what it needs as parameters:
//   runner.StartRoutine(*this, [](Door* door) -> Task { ... }(this));    // right
//   runner.StartRoutine(*this, [this]() -> Task { ... }());              // dangles after the first yield
class Task {
 public:
  using promise_type = TaskPromise;

  Task(Task&& other) noexcept : coroutine_(std::exchange(other.coroutine_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

 private:
  friend class TaskPromise;
  friend class TaskRunner;
  explicit Task(std::coroutine_handle<TaskPromise> coroutine) : coroutine_(coroutine) {}
  // Gives up the frame to the runner.
  std::coroutine_handle<TaskPromise> Release() { return std::exchange(coroutine_, {}); }

  std::coroutine_handle<TaskPromise> coroutine_;
};

inline Task TaskPromise::get_return_object() noexcept {
  return Task(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

}  // namespace engine
