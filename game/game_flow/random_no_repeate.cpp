#include "game/game_flow/random_no_repeate.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

void RandomNoRepeate::Init(int value) {
  iteration = 0;
  count = value;
  Reset();
}

void RandomNoRepeate::Reset() {
  available.clear();
  requestNum = 0;
  for (int i = 0; i < count; ++i) available.push_back(i);
  ++iteration;
  // The first draw of a new cycle must not repeat the previous draw; `last` rejoins after that draw.
  if (count > 1 && iteration >= 2) {
    if (auto it = std::find(available.begin(), available.end(), last); it != available.end()) available.erase(it);
  }
}

void RandomNoRepeate::CheckAvailableIds() {
  if (available.empty()) Reset();
}

int RandomNoRepeate::GetAvailable() {
  CheckAvailableIds();
  const int size = static_cast<int>(available.size());
  const int r = size > 0 ? engine::World::Current().Rng().Range(0, size) : 0;
  return GetAvailableAtId(r);
}

int RandomNoRepeate::GetAvailableAtId(int availableId) {
  if (availableId < 0 || availableId >= count) return -1;
  CheckAvailableIds();
  if (static_cast<int>(available.size()) <= availableId) Reset();
  // A fresh cycle that holds back `last` has one value fewer than count: an index past it has nothing to give.
  if (static_cast<int>(available.size()) <= availableId) return -1;
  const int v = available[static_cast<size_t>(availableId)];
  available.erase(available.begin() + availableId);
  const bool firstOfCycle = requestNum == 0;
  ++requestNum;
  if (firstOfCycle && iteration >= 2 && count >= 2) available.push_back(last);
  last = v;
  return v;
}
