// Replaces every form of the global operator new / delete for the program it is linked into, so that tests and
// benchmarks can hold code to its promise of no allocation per frame. All forms go through malloc / free, so any
// new pairs with any delete.

#include "tests/support/allocation_counter.hpp"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

constexpr int kMaxTraces = 512;
constexpr int kMaxFrames = 40;
struct Stack {
  void* frames[kMaxFrames];
  int depth;
};
Stack g_traces[kMaxTraces];
std::atomic<bool> g_tracing{false};
int g_kept = 0;
// backtrace() may itself allocate (the first call loads the unwinder); that allocation is not traced.
thread_local bool t_inTrace = false;

void Trace() {
  if (!g_tracing.load(std::memory_order_relaxed) || t_inTrace || g_kept >= kMaxTraces) return;
  t_inTrace = true;
  Stack& stack = g_traces[g_kept++];
  stack.depth = backtrace(stack.frames, kMaxFrames);
  t_inTrace = false;
}

void* Allocate(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

}  // namespace

long testing_support::AllocationsSoFar() {
  return g_allocations.load(std::memory_order_relaxed);
}

testing_support::AllocationTrace::AllocationTrace() {
  // Loads the unwinder before tracing starts.
  void* warmUp[1];
  backtrace(warmUp, 1);
  g_kept = 0;
  g_tracing = true;
}

testing_support::AllocationTrace::~AllocationTrace() {
  g_tracing = false;
}

int testing_support::AllocationTrace::Kept() const {
  return g_kept;
}

void testing_support::AllocationTrace::Clear() {
  g_kept = 0;
}

void testing_support::AllocationTrace::Print(std::FILE* out) const {
  const bool wasTracing = g_tracing.exchange(false);
  for (int trace = 0; trace < g_kept; ++trace) {
    std::fprintf(out, "allocation %d:\n", trace + 1);
    // Frame 0 is Trace itself and frame 1 Allocate.
    for (int frame = 2; frame < g_traces[trace].depth; ++frame) {
      Dl_info info{};
      void* address = g_traces[trace].frames[frame];
      if (dladdr(address, &info) && info.dli_fname)
        // The return address points after the call; one byte back lies inside it.
        std::fprintf(out, "  %s %p\n", info.dli_fname,
                     reinterpret_cast<void*>(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase) - 1));
      else
        std::fprintf(out, "  ? %p\n", address);
    }
  }
  g_tracing = wasTracing;
}

// g++ 12 pairs the malloc in these replacements with the free below and warns of a mismatch; the pair is the
// replacement itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
#pragma GCC diagnostic pop
