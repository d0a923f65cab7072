#pragma once

namespace testing_support {

// Heap allocations made through operator new since the program started. The test and benchmark programs replace the
// global operator new / delete (allocation_counter.cpp) to make this possible; they behave like the standard ones.
long AllocationsSoFar();

// Heap allocations made while it lives.
class AllocationCount {
 public:
  AllocationCount() : start_(AllocationsSoFar()) {}
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  long Count() const { return AllocationsSoFar() - start_; }

 private:
  long start_;
};

}  // namespace testing_support
