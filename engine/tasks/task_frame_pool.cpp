#include "engine/tasks/task_frame_pool.hpp"

#include <new>

namespace engine {
namespace {

constexpr std::size_t kClassCount = TaskFramePool::kMaxPooledSize / TaskFramePool::kGranule;

struct FreeBlock {
  FreeBlock* next;
};

// Plain data with constant initialisation: usable before any constructor runs and never torn down, so frames may be
// released at any point of program exit. Cached blocks stay reachable from here until the process ends.
struct FreeLists {
  FreeBlock* head[kClassCount];
  std::size_t count[kClassCount];
};
constinit FreeLists g_free{};

// Size class of a request, or kClassCount when it is too large to pool.
std::size_t ClassOf(std::size_t size) {
  if (size == 0) return 0;
  const std::size_t index = (size - 1) / TaskFramePool::kGranule;
  return index < kClassCount ? index : kClassCount;
}

}  // namespace

void* TaskFramePool::Allocate(std::size_t size) {
  const std::size_t index = ClassOf(size);
  if (index == kClassCount) return ::operator new(size);
  if (FreeBlock* block = g_free.head[index]) {
    g_free.head[index] = block->next;
    --g_free.count[index];
    return block;
  }
  return ::operator new((index + 1) * kGranule);
}

void TaskFramePool::Prefill(std::size_t perClass) {
  const std::size_t target = perClass < kMaxCachedPerClass ? perClass : kMaxCachedPerClass;
  for (std::size_t index = 0; index < kClassCount; ++index)
    while (g_free.count[index] < target) Release(::operator new((index + 1) * kGranule), (index + 1) * kGranule);
}

void TaskFramePool::Release(void* block, std::size_t size) noexcept {
  const std::size_t index = ClassOf(size);
  if (index == kClassCount || g_free.count[index] >= kMaxCachedPerClass) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = g_free.head[index];
  g_free.head[index] = freed;
  ++g_free.count[index];
}

}  // namespace engine
