/*
 * Covers how InplaceFunction stores, moves, calls and destroys its target. Lifetimes are followed
 * through Tracked, whose counter is a local of the test and must outlive every wrapper holding
 * one. Heap use is followed through AllocationCount, created only once the set-up is finished. The
 * inner braces end the wrappers' lives before the final counts are read.
 */
#include "engine/core/inplace_function.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/ref.hpp"
#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

using testing_support::AllocationCount;

// Counts the copies of itself alive, so that a test sees every target destroyed exactly once.
struct Tracked {
  explicit Tracked(int* counter) : alive(counter) { ++*alive; }
  // The moved-from object still runs its destructor, so a move has to count up as well. The total
  // returns to its old value only when the source has been destroyed.
  Tracked(Tracked&& other) noexcept : alive(other.alive) { ++*alive; }
  Tracked(const Tracked&) = delete;
  ~Tracked() { --*alive; }
  int* alive;
};

int Twice(int value) {
  return 2 * value;
}

TEST(InplaceFunction, CapturesBeyondStdFunctionsBufferAreStoredMovedAndCalledWithoutAllocating) {
  // Both refs are empty and serve as bulk in the capture. Each call therefore adds 1, giving 2 in
  // the end, while a ref damaged by a move into reading as set would add 100.
  std::array<Ref<Object>, 2> refs{};
  int calls = 0;
  const AllocationCount allocations;
  {
    Callback callback = [refs, &calls] { calls += refs[0] ? 100 : 1; };
    static_assert(sizeof(refs) + sizeof(&calls) > sizeof(std::function<void()>));
    Callback moved = std::move(callback);
    moved();
    Callback assigned;
    assigned = std::move(moved);
    assigned();
    EXPECT_FALSE(moved);
  }
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(calls, 2);
}

TEST(InplaceFunction, HoldsMoveOnlyTargetsAndDestroysEachOnceThroughMovesAndReassignment) {
  int alive = 0;
  auto owned = std::make_unique<int>(7);
  {
    InplaceFunction<int()> first = [tracked = Tracked(&alive), owned = std::move(owned)] { return *owned; };
    EXPECT_EQ(alive, 1);
    InplaceFunction<int()> second = std::move(first);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(second(), 7);

    second = [tracked = Tracked(&alive)] { return 1; };  // the old target goes, the new one stays
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(second(), 1);
    // Clearing destroys the target at once, not at the end of the scope. The assignment after it
    // leaves a live target for the closing brace to destroy.
    second = nullptr;
    EXPECT_EQ(alive, 0);
    second = [tracked = Tracked(&alive)] { return 2; };
  }
  EXPECT_EQ(alive, 0);
}

TEST(InplaceFunction, PassesArgumentsAndResultsThrough) {
  // The unique_ptr parameter cannot be copied, so the wrapper has to forward it by move, and the
  // int& must reach the caller's own variable.
  InplaceFunction<void(int&, std::unique_ptr<int>)> store = [](int& out, std::unique_ptr<int> in) { out = *in; };
  int out = 0;
  store(out, std::make_unique<int>(5));
  EXPECT_EQ(out, 5);

  InplaceFunction<int(int)> pointer = &Twice;
  InplaceFunction<int(int)> function = Twice;
  EXPECT_EQ(pointer(4), 8);
  EXPECT_EQ(function(5), 10);

  // A mutable lambda keeps its state between calls, as with std::function.
  const InplaceFunction<int()> counter = [n = 0]() mutable { return ++n; };
  // The wrapper is const, yet its stored n still advances: 1 here, 2 on the next call.
  counter();
  EXPECT_EQ(counter(), 2);
}

TEST(InplaceFunction, NullSourcesMakeItEmptyAndCallingAnEmptyOneThrows) {
  InplaceFunction<int(int)> movedFrom = Twice;
  InplaceFunction<int(int)> taker = std::move(movedFrom);
  int (*nullPointer)(int) = nullptr;

  // An empty std::function and a null function pointer are objects of callable type, so the
  // wrapper has to test them for null instead of storing them. movedFrom is empty because taker
  // has its target.
  std::array<InplaceFunction<int(int)>, 5> empties{
      InplaceFunction<int(int)>(),
      InplaceFunction<int(int)>(nullptr),
      InplaceFunction<int(int)>(std::function<int(int)>()),
      InplaceFunction<int(int)>(nullPointer),
      std::move(movedFrom),
  };
  for (size_t i = 0; i < empties.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(empties[i]);
    EXPECT_TRUE(empties[i] == nullptr);
    EXPECT_THROW(empties[i](1), std::bad_function_call);
  }
  EXPECT_TRUE(taker);

  // Set sources of the same kinds are kept.
  EXPECT_EQ(InplaceFunction<int(int)>(std::function<int(int)>(Twice))(3), 6);
  EXPECT_EQ(InplaceFunction<int(int)>(&Twice)(3), 6);
}

}  // namespace
}  // namespace engine
