/*
 * Draws task frames from TaskFramePool and makes each Task the sole owner of its frame.
 */
#include "engine/tasks/task.hpp"

#include "engine/tasks/task_frame_pool.hpp"

namespace engine {

void* TaskPromise::operator new(std::size_t size) {
  return TaskFramePool::Allocate(size);
}

void TaskPromise::operator delete(void* frame, std::size_t size) noexcept {
  TaskFramePool::Release(frame, size);
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (coroutine_) coroutine_.destroy();
    // Emptying `other` keeps its destructor from destroying the same frame again.
    coroutine_ = std::exchange(other.coroutine_, {});
  }
  return *this;
}

Task::~Task() {
  if (coroutine_) coroutine_.destroy();
}

}  // namespace engine
