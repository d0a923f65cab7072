#include "engine/tasks/task_runner.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/tasks/task_frame_pool.hpp"

namespace engine {
namespace {

uint64_t OwnerBit(ObjectHandle owner) {
  return uint64_t{1} << (owner.index % 64);
}

// The clock reading at which a wait of `seconds` yielded at `clock` ends. NaN and negative durations count as 0.
double WaitEnd(double clock, double seconds) {
  return seconds > 0 ? clock + seconds : clock;
}

// The exception's type name without its namespaces ("std::out_of_range" gives "out_of_range"), as the log's kind.
std::string ExceptionKind(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string_view name = status == 0 && demangled ? demangled.get() : type.name();
  if (const size_t scope = name.rfind("::", name.find('<')); scope != std::string_view::npos)
    name.remove_prefix(scope + 2);
  return std::string(name);
}

// RAII count of a loop over the start-order list in progress.
class OrderWalk {
 public:
  explicit OrderWalk(int& walks) : walks_(walks) { ++walks_; }
  ~OrderWalk() { --walks_; }
  OrderWalk(const OrderWalk&) = delete;
  OrderWalk& operator=(const OrderWalk&) = delete;

 private:
  int& walks_;
};

// Frames for the tasks a level's play starts (delayed calls, walks, mini-games), made with the world rather than in
// the frame that first needs one: eight of each size, about 70 KiB kept for the whole run.
constexpr std::size_t kPrefilledFramesPerSize = 8;

}  // namespace

TaskRunner::TaskRunner() {
  TaskFramePool::Prefill(kPrefilledFramesPerSize);
}

TaskRunner::~TaskRunner() {
  // A frame's destructors may start new tasks; those are stopped too.
  while (running_ > 0) StopAll();
}

TaskHandle TaskRunner::Start(Task task) {
  return Adopt(std::move(task), nullptr, std::nullopt);
}

TaskHandle TaskRunner::Start(const Component& starter, Task task) {
  return Adopt(std::move(task), nullptr, starter.gameObject().Scene());
}

TaskHandle TaskRunner::StartRoutine(Behaviour& owner, Task task) {
  if (!owner.gameObject().ActiveInHierarchy()) {
    Log::Error("Cannot start a routine on " + owner.Name() + ": its object is inactive", &owner);
    return {};
  }
  return Adopt(std::move(task), &owner, std::nullopt);
}

TaskHandle TaskRunner::Adopt(Task task, const Behaviour* owner, std::optional<SceneId> scene) {
  const std::coroutine_handle<TaskPromise> coroutine = task.Release();
  if (!coroutine) return {};

  uint32_t index = 0;
  if (freeSlots_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    // Room for every slot to be freed, to hold a routine and to be in the start order, so that ending and starting
    // tasks later (in a pass above all) never grows these lists.
    freeSlots_.reserve(slots_.capacity());
    routines_.reserve(slots_.capacity());
    order_.reserve(slots_.capacity());
  } else {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.coroutine = coroutine;
  slot.owner = owner;
  slot.ownerHandle = owner ? owner->Handle() : ObjectHandle{};
  slot.scene = scene;
  const TaskHandle handle{index, slot.generation};

  // Entries of ended tasks are dropped just before the list would have to grow, so steady use never reallocates.
  if (order_.size() == order_.capacity() && orderWalks_ == 0) CompactOrder();
  order_.push_back(handle);
  if (owner) {
    routines_.push_back(index);
    routineOwnerBits_ |= OwnerBit(slot.ownerHandle);
  }
  ++running_;

  Step(index);
  return handle;
}

void TaskRunner::Step(uint32_t index) {
  std::coroutine_handle<TaskPromise> coroutine = slots_[index].coroutine;
  slots_[index].stepping = true;
  coroutine.resume();
  // The step may have started tasks (slots_ may have moved) or stopped this one.
  Slot& slot = slots_[index];
  slot.stepping = false;
  TaskPromise& promise = coroutine.promise();
  if (promise.error_) LogFailure(promise.error_, slot);
  if (coroutine.done() || slot.stopRequested) {
    Release(index);
    return;
  }
  if (promise.wait_ == TaskPromise::Wait::kSeconds) promise.resumeAt_ = WaitEnd(clock_, promise.seconds_);
}

bool TaskRunner::IsDue(uint32_t index) {
  Slot& slot = slots_[index];
  // Deactivation and destruction stop routines eagerly; this catches an owner that went without telling the runner
  // (a routine started from its own destruction callbacks), so a routine never runs for a dead or inactive owner.
  if (slot.owner && !(Object::IsLive(slot.ownerHandle) && slot.owner->gameObject().ActiveInHierarchy())) {
    Release(index);
    return false;
  }
  const TaskPromise& promise = slot.coroutine.promise();
  switch (promise.wait_) {
    case TaskPromise::Wait::kNone:
    case TaskPromise::Wait::kFrame:
      return true;
    case TaskPromise::Wait::kSeconds:
      return clock_ >= promise.resumeAt_;
    case TaskPromise::Wait::kCondition:
      break;
  }

  // The condition is the task's own code: it may stop or start tasks, or throw, like a step.
  slot.stepping = true;
  bool due = false;
  std::exception_ptr error;
  try {
    due = (*promise.condition_)();
  } catch (...) {
    error = std::current_exception();
  }
  Slot& after = slots_[index];
  after.stepping = false;
  if (error) LogFailure(error, after);
  if (error || after.stopRequested) {
    Release(index);
    return false;
  }
  return due;
}

void TaskRunner::Tick(double clock) {
  if (ticking_) {
    Log::Error("TaskRunner::Tick was called from inside a task; the nested pass is skipped");
    return;
  }
  ticking_ = true;
  clock_ = clock;
  {
    const OrderWalk walk(orderWalks_);
    // Each task gets one turn. Tasks started during the pass are appended past `count`, and a task that yields
    // during the pass has had its turn: both wait for the next pass.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
      const TaskHandle task = order_[i];
      if (IsRunning(task) && IsDue(task.index)) Step(task.index);
    }
  }
  ticking_ = false;
  CompactOrder();
}

bool TaskRunner::IsRunning(TaskHandle task) const {
  if (task.index >= slots_.size()) return false;
  const Slot& slot = slots_[task.index];
  return slot.generation == task.generation && slot.coroutine && !slot.stopRequested;
}

bool TaskRunner::Stop(TaskHandle task) {
  if (!IsRunning(task)) return false;
  Slot& slot = slots_[task.index];
  if (slot.stepping) {
    // Its frame is on the call stack; the step that is running settles it when it returns.
    slot.stopRequested = true;
    --running_;
  } else {
    Release(task.index);
  }
  return true;
}

void TaskRunner::StopAll() {
  const OrderWalk walk(orderWalks_);
  // Only the tasks running at the call: any started while frames are destroyed are appended past `count`.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) Stop(order_[i]);
}

void TaskRunner::StopTasksOfScene(SceneId scene) {
  const OrderWalk walk(orderWalks_);
  // As StopAll: only the tasks running at the call; slots_ may grow while frames are destroyed, so it is indexed.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    const TaskHandle task = order_[i];
    if (IsRunning(task) && slots_[task.index].scene == scene) Stop(task);
  }
}

void TaskRunner::StopRoutinesOf(const Behaviour& owner) {
  const ObjectHandle handle = owner.Handle();
  if ((routineOwnerBits_ & OwnerBit(handle)) == 0) return;
  // Search again from the start after each stop: destroying a frame may end or start other routines.
  for (size_t i = 0; i < routines_.size();) {
    const uint32_t index = routines_[i];
    const Slot& slot = slots_[index];
    if (slot.ownerHandle == handle && !slot.stopRequested) {
      Stop({index, slot.generation});
      i = 0;
    } else {
      ++i;
    }
  }
}

void TaskRunner::LogFailure(std::exception_ptr error, const Slot& slot) const {
  const Object* context = slot.owner && Object::IsLive(slot.ownerHandle) ? slot.owner : nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Exception(ExceptionKind(typeid(e)), e.what(), context);
  } catch (...) {
    Log::Exception("UnknownException", "a task threw a value that is not a std::exception", context);
  }
}

void TaskRunner::Release(uint32_t index) {
  Slot& slot = slots_[index];
  std::coroutine_handle<TaskPromise> coroutine = slot.coroutine;
  if (!slot.stopRequested) --running_;
  if (slot.owner) ForgetRoutine(index);
  const uint32_t next = slot.generation + 1;
  slot = Slot{};
  slot.generation = next == 0 ? 1 : next;  // 0 would match default handles
  freeSlots_.push_back(index);
  // Last: the frame's destructors may call back into the runner, which must find this slot free.
  coroutine.destroy();
}

void TaskRunner::ForgetRoutine(uint32_t index) {
  const auto it = std::find(routines_.begin(), routines_.end(), index);
  if (it != routines_.end()) {
    *it = routines_.back();
    routines_.pop_back();
  }
  routineOwnerBits_ = 0;
  for (const uint32_t routine : routines_) routineOwnerBits_ |= OwnerBit(slots_[routine].ownerHandle);
}

void TaskRunner::CompactOrder() {
  std::erase_if(order_, [this](TaskHandle task) {
    const Slot& slot = slots_[task.index];
    return slot.generation != task.generation || !slot.coroutine;
  });
}

}  // namespace engine
