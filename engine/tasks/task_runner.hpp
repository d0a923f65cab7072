#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/tasks/task.hpp"

namespace engine {

// Names one started task. Handles are generation-checked: once the task has ended or been stopped, its handle reads
// as not running for good, even after the runner reuses the slot for a newer task. A default handle names no task.
struct TaskHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a task's
  friend bool operator==(TaskHandle, TaskHandle) = default;
};

// The world's frame-scheduled task runner (World::Tasks()). It belongs to the world, not to a scene: tasks keep
// running across scene loads and after the object that started them is destroyed. A task started on behalf of a
// component belongs to that component's scene, so that the tasks of a scene can be ended together
// (StopTasksOfScene) while those of objects kept across loads go on. Routines are tasks bound to a behaviour: they
// stop for good when its object is deactivated or it is destroyed.
//
// The clock is scaled game time as handed to Tick, once per frame; between passes it reads the value of the last
// pass, so a seconds wait yielded from Update counts from the previous frame's pass.
//
// Every call may be made from anywhere on the main thread, including from inside a task's step or condition.
class TaskRunner {
 public:
  TaskRunner();
  // Destroys every frame still held, running their locals' destructors.
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Takes the task over and runs its first step now, inside this call, up to its first yield or its end. A task
  // that ended in that step (or an empty Task) yields a handle that reads as not running.
  TaskHandle Start(Task task);
  // As Start, on behalf of `starter`: the task belongs to the scene the starter's object is in at this call (the
  // persistent scene for an object kept across loads). It is not bound to the starter and outlives it.
  TaskHandle Start(const Component& starter, Task task);
  // As Start, bound to `owner`: the routine is stopped when the owner's object is deactivated or the owner destroyed
  // (its frame is destroyed before the owner's OnDisable), and does not resume when the object is activated again.
  // Disabling the owner alone does not stop it. Refused (error logged, the task destroyed unrun, a handle that reads
  // as not running) when the owner's object is not active in the hierarchy. A routine started from its owner's own
  // destruction callbacks is dropped at the next pass without running again.
  TaskHandle StartRoutine(Behaviour& owner, Task task);

  // Stops a task or routine: it is never resumed again. A task stopped from inside its own step (directly or
  // through a task it calls into) finishes that step up to its next yield; its frame is destroyed when the step
  // returns. Any other task's frame is destroyed at once. Returns whether the handle named a running task; stale
  // and default handles are harmless.
  bool Stop(TaskHandle task);
  // Stops every task and routine, as Stop does. Tasks started after the call (even later in the same step) run.
  void StopAll();
  // Stops every task started on behalf of an object of `scene`, as Stop does. Routines and tasks started without a
  // starter are left running: a routine ends with its owner, and those of other objects are theirs to end.
  void StopTasksOfScene(SceneId scene);
  // Stops every routine of `owner`. The world calls this for every behaviour of a deactivated or destroyed subtree,
  // so an owner without routines is usually turned away in O(1) by a 64-way filter on owner identity; otherwise the
  // cost is O(routines running).
  void StopRoutinesOf(const Behaviour& owner);

  // Whether the task has started and has neither ended nor been stopped. True during its own steps.
  bool IsRunning(TaskHandle task) const;
  // Tasks and routines running right now.
  std::size_t RunningCount() const { return running_; }

  // The runner's one pass of a frame, with the frame's scaled game time in seconds. Resumes each task that was
  // waiting before the pass began, at most once, in the order the tasks were started: a frame wait always, a seconds
  // wait once `clock` has reached its end, a condition wait once its condition returns true (called once here).
  // Tasks started or yielding during the pass wait for the next one. A task that throws is ended with an exception
  // entry in the log (its owner as the context), and the pass goes on. Not reentrant: a call from inside a step is
  // refused with an error.
  void Tick(double clock);
  // The clock of the latest pass; 0 before the first.
  double Clock() const { return clock_; }

 private:
  struct Slot {
    std::coroutine_handle<TaskPromise> coroutine;  // null while the slot is free
    uint32_t generation = 1;
    bool stepping = false;             // a step or condition of this task is on the call stack
    bool stopRequested = false;        // stopped while stepping: destroy when the step returns
    const Behaviour* owner = nullptr;  // routines only; valid while ownerHandle is live
    ObjectHandle ownerHandle;
    std::optional<SceneId> scene;  // tasks started on behalf of a component: its scene at the start
  };

  TaskHandle Adopt(Task task, const Behaviour* owner, std::optional<SceneId> scene);
  // Runs one step of the task in `index` and settles its state afterwards.
  void Step(uint32_t index);
  // Whether a waiting task is due in this pass; evaluates conditions. May end the task.
  bool IsDue(uint32_t index);
  void LogFailure(std::exception_ptr error, const Slot& slot) const;
  // Frees the slot, then destroys the frame (whose locals' destructors may call back into the runner).
  void Release(uint32_t index);
  void ForgetRoutine(uint32_t index);
  void CompactOrder();

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<TaskHandle> order_;   // running tasks in start order; entries of ended tasks linger until compacted
  std::vector<uint32_t> routines_;  // slots holding routines
  uint64_t routineOwnerBits_ = 0;   // bit (owner index mod 64) set for every routine owner: a cheap "surely none"
  std::size_t running_ = 0;
  double clock_ = 0;
  bool ticking_ = false;
  int orderWalks_ = 0;  // loops over order_ in progress; order_ is compacted only when there are none
};

}  // namespace engine

// --- costs and limits -------------------------------------------------------------------------------------------
// A pass costs one check per running task and allocates nothing: frame waits, seconds waits and condition waits are
// all served from the runner's own arrays, and its lists are only compacted in place. Memory is taken when a task
// starts and the runner holds more tasks than it ever has (its arrays grow and keep their size), and for the frame
// itself when the frame pool has no block of that size to recycle (see task_frame_pool.hpp: frames above 1 KiB are
// never pooled). Handles hold 32-bit generations per slot; a slot reused four billion times would alias an old
// handle.
