#include "engine/nav/nav_open_floor.hpp"

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

static_assert(NavOpenFloor::kOpenAbove > 2 * NavHeightfield::kMaxHeight);

// Distance steps of the erosion, in half cells: 2 to a side neighbour, 3 (about 2 * sqrt 2) to a corner one.
constexpr int kSideStep = 2;
constexpr int kCornerStep = 3;

// Per span while the floor is worked out: kLedge marks a ledge, and bit d is set when the link towards d leads to
// a floor that is no ledge.
constexpr uint8_t kAllLinked = 0xF;
constexpr uint8_t kLedge = 0x10;

}  // namespace

NavOpenFloor::NavOpenFloor(const NavHeightfield& solid, const NavVoxelAgent& agent, int min_island_cells)
    : width_(solid.Width()),
      depth_(solid.Depth()),
      first_(static_cast<size_t>(width_) * static_cast<size_t>(depth_) + 1, 0) {
  // Allocated once, at their size: a copy of them grown on the way is much of what a large bake touches.
  spans_.reserve(solid.FloorCount() + 1);
  spans_.push_back(NavOpenSpan{0, 0, {kNowhere, kNowhere, kNowhere, kNowhere}});
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      first_[Cell(x, z)] = static_cast<int32_t>(spans_.size());
      for (int32_t i = solid.First(x, z), end = solid.End(x, z); i < end; ++i) {
        const NavSolidSpan& span = solid.Span(i);
        if (!span.walkable) continue;
        const uint16_t ceiling = i + 1 < end ? solid.Span(i + 1).bottom : kOpenAbove;
        spans_.push_back(NavOpenSpan{span.top, ceiling, {kNowhere, kNowhere, kNowhere, kNowhere}});
      }
    }
  }
  first_.back() = static_cast<int32_t>(spans_.size());
  std::vector<uint8_t> flags(spans_.size(), 0);
  flags[kNowhere] = kLedge;
  LinkAndFindLedges(solid, agent, flags);
  Erode(agent.radius, flags);
  DropIslands(min_island_cells);
  kept_count_ = static_cast<size_t>(std::count(kept_.begin(), kept_.end(), 1));
}

void NavOpenFloor::LinkAndFindLedges(const NavHeightfield& solid, const NavVoxelAgent& agent,
                                     std::vector<uint8_t>& flags) {
  // Whether two floors link does not depend on which one asks, so each link is found from one side, towards +x or
  // +z, and set both ways. A floor links to one floor per side: an agent that climbs higher than it is tall may
  // reach one floor from two of a column, and only the first gets the link, so that every link has its way back.
  const auto link = [&](int32_t i, size_t cell, size_t direction) {
    NavOpenSpan& span = spans_[static_cast<size_t>(i)];
    for (int32_t n = first_[cell], end = first_[cell + 1]; n < end; ++n) {
      NavOpenSpan& other = spans_[static_cast<size_t>(n)];
      const int32_t room = std::min(span.ceiling, other.ceiling) - std::max(span.floor, other.floor);
      if (std::abs(span.floor - other.floor) <= agent.climb && room >= agent.height &&
          other.links[(direction + 2) % 4] == kNowhere) {
        span.links[direction] = n;
        other.links[(direction + 2) % 4] = i;
        return;
      }
    }
  };
  // A floor linked to its neighbour has no drop on that side: gaps below the neighbour's floor end within a climb
  // of this floor, too low to hold the agent, as long as the agent is taller than its climb. So only unlinked sides
  // are looked at.
  const bool linked_means_level = agent.height > agent.climb;
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      const size_t cell = Cell(x, z);
      const int32_t begin = first_[cell];
      const int32_t end = first_[cell + 1];
      // Alike columns link floor to floor: a floor's first match is its twin, as the floors below it end under it.
      const auto link_alike = [&](size_t other, size_t direction) {
        const int32_t shift = first_[other] - begin;
        for (int32_t i = begin; i < end; ++i) {
          spans_[static_cast<size_t>(i)].links[direction] = i + shift;
          spans_[static_cast<size_t>(i + shift)].links[(direction + 2) % 4] = i;
        }
      };
      if (x + 1 < width_) {
        if (Alike(cell, cell + 1)) {
          link_alike(cell + 1, 2);
        } else {
          for (int32_t i = begin; i < end; ++i) link(i, cell + 1, 2);
        }
      }
      if (z + 1 < depth_) {
        if (Alike(cell, cell + static_cast<size_t>(width_))) {
          link_alike(cell + static_cast<size_t>(width_), 1);
        } else {
          for (int32_t i = begin; i < end; ++i) link(i, cell + static_cast<size_t>(width_), 1);
        }
      }
      // This column's links are all made now: those from -x and -z came with the columns before it.
      for (int32_t i = begin; i < end; ++i) {
        const NavOpenSpan& span = spans_[static_cast<size_t>(i)];
        const auto& links = span.links;
        if (linked_means_level && std::min({links[0], links[1], links[2], links[3]}) != kNowhere) continue;
        for (size_t d = 0; d < 4; ++d) {
          if (linked_means_level && links[d] != kNowhere) continue;
          if (solid.DropsBeside(x, z, span.floor, span.ceiling, d, agent)) {
            flags[static_cast<size_t>(i)] = kLedge;
            break;
          }
        }
      }
    }
  }
}

bool NavOpenFloor::Alike(size_t a, size_t b) const {
  const int32_t count = first_[a + 1] - first_[a];
  if (first_[b + 1] - first_[b] != count) return false;
  for (int32_t k = 0; k < count; ++k) {
    const NavOpenSpan& one = spans_[static_cast<size_t>(first_[a] + k)];
    const NavOpenSpan& other = spans_[static_cast<size_t>(first_[b] + k)];
    if (one.floor != other.floor || one.ceiling != other.ceiling) return false;
  }
  return true;
}

void NavOpenFloor::Erode(int radius, std::vector<uint8_t>& flags) {
  kept_.assign(spans_.size(), 0);
  // Plain pointers: a store through a byte pointer could change any vector's insides as far as the compiler knows,
  // and would have it read them again.
  const NavOpenSpan* const spans = spans_.data();
  uint8_t* const flag = flags.data();
  uint8_t* const kept = kept_.data();
  const size_t count = spans_.size();
  if (radius == 0) {
    for (size_t i = 1; i < count; ++i) kept[i] = !(flag[i] & kLedge);
    return;
  }
  // Distance of each span from the border of the floor (a span missing a neighbour, a link into a ledge leading
  // nowhere), in half cells: a chamfer distance swept forwards then backwards over the grid. Spans are kept column
  // by column in row order, so sweeping them in storage order sweeps the grid, and each sweep reads only distances
  // it has already swept. Only whether a distance reaches the radius matters, so none is taken further.
  const int reach = radius * kSideStep;
  std::vector<uint16_t> distances(count, 0);
  uint16_t* const distance = distances.data();
  // The distance `d` of span `i`, or less through its neighbour towards `side` and that one's towards `turn`.
  const auto through = [&](size_t i, size_t side, size_t turn, int d) {
    const auto n = static_cast<size_t>(spans[i].links[side]);
    const auto corner = static_cast<size_t>(spans[n].links[turn]);
    const int beside = (flag[i] >> side) & 1u ? distance[n] + kSideStep : reach;
    const int across = (flag[i] >> side) & (flag[n] >> turn) & 1u ? distance[corner] + kCornerStep : reach;
    return std::min({d, beside, across});
  };
  for (size_t i = 1; i < count; ++i) {
    const auto& links = spans[i].links;
    // Links are made both ways, so every neighbour's ledge is known by now.
    unsigned linked = 0;
    for (size_t d = 0; d < 4; ++d) linked |= ((flag[static_cast<size_t>(links[d])] & kLedge) == 0) << d;
    flag[i] = static_cast<uint8_t>(flag[i] | linked);
    int d = linked == kAllLinked ? reach : 0;
    d = through(i, 0, 3, d);  // -x, then -z
    d = through(i, 3, 2, d);  // -z, then +x
    distance[i] = static_cast<uint16_t>(d);
  }
  for (size_t i = count; i-- > 1;) {
    int d = distance[i];
    d = through(i, 2, 1, d);  // +x, then +z
    d = through(i, 1, 0, d);  // +z, then -x
    distance[i] = static_cast<uint16_t>(d);
    kept[i] = !(flag[i] & kLedge) && d >= reach;
  }
}

void NavOpenFloor::DropIslands(int min_cells) {
  if (min_cells <= 1) return;
  // Each island is gathered from its first kept span, following the links into kept spans not yet gathered; kept
  // is 2 for the gathered ones, and an island too small goes back to 0.
  const NavOpenSpan* const spans = spans_.data();
  uint8_t* const kept = kept_.data();
  std::vector<int32_t> island;
  for (size_t start = 1; start < spans_.size(); ++start) {
    if (kept[start] != 1) continue;
    island.assign(1, static_cast<int32_t>(start));
    kept[start] = 2;
    for (size_t k = 0; k < island.size(); ++k) {
      for (const int32_t n : spans[static_cast<size_t>(island[k])].links) {
        if (kept[static_cast<size_t>(n)] != 1) continue;
        kept[static_cast<size_t>(n)] = 2;
        island.push_back(n);
      }
    }
    if (island.size() < static_cast<size_t>(min_cells)) {
      for (const int32_t i : island) kept[static_cast<size_t>(i)] = 0;
    }
  }
  for (size_t i = 0; i < spans_.size(); ++i) kept[i] = kept[i] != 0;
}

}  // namespace engine
