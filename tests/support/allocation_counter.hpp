#pragma once

#include <cstdio>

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

// Where allocations happen, for finding the code that breaks a promise of no allocation: while it lives, the call
// stack of each allocation is kept (up to a fixed number, in storage of its own so that keeping them allocates
// nothing). Print writes each kept stack as lines "<module> <offset>", ready for `addr2line -f -C -i -e <module>`.
// One at a time.
class AllocationTrace {
 public:
  AllocationTrace();
  ~AllocationTrace();
  AllocationTrace(const AllocationTrace&) = delete;
  AllocationTrace& operator=(const AllocationTrace&) = delete;

  int Kept() const;
  void Print(std::FILE* out) const;
  void Clear();
};

}  // namespace testing_support
