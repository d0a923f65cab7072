#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// Makes room in `list` for `count` entries, growing geometrically as push_back does, so that a list sized ahead on
// every registration reallocates only as often as one that grows by itself. Used to move a list's growth out of
// the frames that fill it and into the frames that create what will fill it.
template <class T>
void ReserveRoom(std::vector<T>& list, size_t count) {
  if (count > list.capacity()) list.reserve(std::max(count, 2 * list.capacity()));
}

}  // namespace engine
