#pragma once

namespace testing_support {

// Counts heap allocations made through operator new while it lives. The test programs replace the global operator
// new / delete (allocation_counter.cpp) to make this possible; outside a count they behave like the standard ones.
class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  long Count() const;
};

}  // namespace testing_support
