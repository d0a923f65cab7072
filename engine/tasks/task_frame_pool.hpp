#pragma once

#include <cstddef>

namespace engine {

// Memory for task frames. Freed frames are kept in free lists by size class and handed out again, so starting a task
// of a kind that has run before does not touch the heap.
//
// Limits: frames up to kMaxPooledSize bytes are pooled, in classes of kGranule bytes; larger ones go straight to the
// heap. At most kMaxCachedPerClass freed frames are kept per class (the rest are returned to the heap), so the pool
// never holds more than 16 classes × 64 blocks (about 0.5 MiB); it keeps them for the whole run. Main thread only,
// like every task.
class TaskFramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kMaxPooledSize = 1024;
  static constexpr std::size_t kMaxCachedPerClass = 64;

  // A block of at least `size` bytes, aligned for any ordinary type. Throws std::bad_alloc like operator new.
  static void* Allocate(std::size_t size);
  // Gives back a block from Allocate; `size` is the size it was allocated with.
  static void Release(void* block, std::size_t size) noexcept;
  // Tops every class's free list up to `perClass` blocks (at most kMaxCachedPerClass), so that the first tasks of
  // each size, and as many at once, start without touching the heap.
  static void Prefill(std::size_t perClass);
};

}  // namespace engine
