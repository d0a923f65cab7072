#pragma once

#include <vector>

// Hands out 0 … count − 1, each once per cycle, in random order; for count >= 2 a new cycle never starts with the
// value that ended the previous one.
class RandomNoRepeate {
 public:
  void Init(int value);
  int GetAvailable();
  // Hands out the value at `availableId` of the values left in this cycle; −1 (changing nothing) when the index is
  // negative or not below count.
  int GetAvailableAtId(int availableId);
  void Reset();
  void CheckAvailableIds();

  const std::vector<int>& Available() const { return available; }
  int Iteration() const { return iteration; }

 private:
  std::vector<int> available;
  int count = 0;
  int last = 0;
  int iteration = 0;
  int requestNum = 0;
};
