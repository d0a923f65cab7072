#include "engine/nav/nav_open_floor.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace engine {
namespace {

static_assert(NavOpenFloor::kOpenAbove > 2 * NavHeightfield::kMaxHeight);

// Distance steps of the erosion, in half cells: 2 to a side neighbour, 3 (about 2 * sqrt 2) to a corner one.
constexpr int kSideStep = 2;
constexpr int kCornerStep = 3;

// Per span, NavOpenFloor::state_: bit d is set when the link towards d leads to a floor that is no ledge, then come
// the ledge, kept (kKept) and gathered-into-an-island marks, and the distance from the border above them.
constexpr uint16_t kAllLinked = 0xF;
constexpr uint16_t kLedge = 1 << 4;
constexpr uint16_t kGathered = 1 << 6;
constexpr int kDistanceShift = 7;
static_assert(255 * kSideStep < (1 << (16 - kDistanceShift)), "a radius of 255 cells fits");

}  // namespace

NavOpenFloor::NavOpenFloor(const NavHeightfield& solid, const NavVoxelAgent& agent, int min_island_cells)
    : width_(solid.Width()),
      depth_(solid.Depth()),
      first_(static_cast<size_t>(width_) * static_cast<size_t>(depth_) + 1, 0) {
  // Allocated once, at their size: a copy of them grown on the way is much of what a large bake touches.
  spans_.reserve(solid.FloorCount() + 1);
  spans_.push_back(NavOpenSpan{0, 0, {kNowhere, kNowhere, kNowhere, kNowhere}});
  for (int z = 0; z < depth_; ++z) {
    const std::span<const NavHeightfield::Stretch> stretches = solid.RowStretches(z);
    for (size_t k = 0; k < stretches.size(); ++k) {
      const NavHeightfield::Stretch& stretch = stretches[k];
      const int x_end = k + 1 < stretches.size() ? stretches[k + 1].x_first : width_;
      for (int x = stretch.x_first; x < x_end; ++x) {
        first_[Cell(x, z)] = static_cast<int32_t>(spans_.size());
        for (int32_t i = stretch.first, end = stretch.first + stretch.count; i < end; ++i) {
          const NavSolidSpan& span = solid.Span(i);
          if (!span.walkable) continue;
          const uint16_t ceiling = i + 1 < end ? solid.Span(i + 1).bottom : kOpenAbove;
          spans_.push_back(NavOpenSpan{span.top, ceiling, {kNowhere, kNowhere, kNowhere, kNowhere}});
        }
      }
    }
  }
  first_.back() = static_cast<int32_t>(spans_.size());
  state_.assign(spans_.size(), 0);
  state_[kNowhere] = kLedge;
  LinkAndFindLedges(solid, agent);
  Erode(agent.radius);
  DropIslands(min_island_cells);
}

void NavOpenFloor::LinkAndFindLedges(const NavHeightfield& solid, const NavVoxelAgent& agent) {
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
      // Alike cells link floor to floor: the floors below a floor's twin end under the floor, so the twin is its first
      // match.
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
            state_[static_cast<size_t>(i)] = kLedge;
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

void NavOpenFloor::Erode(int radius) {
  const NavOpenSpan* const spans = spans_.data();
  uint16_t* const state = state_.data();
  const size_t count = spans_.size();
  if (radius == 0) {
    for (size_t i = 1; i < count; ++i) {
      if (!(state[i] & kLedge)) state[i] |= kKept;
      kept_count_ += !(state[i] & kLedge);
    }
    return;
  }
  // Distance of each span from the border of the floor (a span missing a neighbour, a link into a ledge leading
  // nowhere), in half cells: a chamfer distance swept forwards then backwards over the grid. Spans are kept column
  // by column in row order, so sweeping them in storage order sweeps the grid, and each sweep reads only distances
  // it has already swept. Only whether a distance reaches the radius matters, so none is taken further.
  const int reach = radius * kSideStep;
  const auto distance = [state](size_t i) { return static_cast<int>(state[i] >> kDistanceShift); };
  // The distance `d` of span `i`, or less through its neighbour towards `side` and that one's towards `turn`.
  const auto through = [&](size_t i, size_t side, size_t turn, int d) {
    const auto n = static_cast<size_t>(spans[i].links[side]);
    const auto corner = static_cast<size_t>(spans[n].links[turn]);
    const int beside = (state[i] >> side) & 1u ? distance(n) + kSideStep : reach;
    const int across = (state[i] >> side) & (state[n] >> turn) & 1u ? distance(corner) + kCornerStep : reach;
    return std::min({d, beside, across});
  };
  for (size_t i = 1; i < count; ++i) {
    const auto& links = spans[i].links;
    // Links are made both ways, so every neighbour's ledge is known by now.
    unsigned linked = 0;
    for (size_t d = 0; d < 4; ++d) linked |= ((state[static_cast<size_t>(links[d])] & kLedge) == 0) << d;
    state[i] = static_cast<uint16_t>(state[i] | linked);
    int d = linked == kAllLinked ? reach : 0;
    d = through(i, 0, 3, d);  // -x, then -z
    d = through(i, 3, 2, d);  // -z, then +x
    state[i] = static_cast<uint16_t>(state[i] | (d << kDistanceShift));
  }
  for (size_t i = count; i-- > 1;) {
    int d = distance(i);
    d = through(i, 2, 1, d);  // +x, then +z
    d = through(i, 1, 0, d);  // +z, then -x
    const bool kept = !(state[i] & kLedge) && d >= reach;
    const uint16_t flags = state[i] & ((1u << kDistanceShift) - 1);
    state[i] = static_cast<uint16_t>(flags | (kept ? kKept : 0) | (d << kDistanceShift));
    kept_count_ += kept;
  }
}

void NavOpenFloor::DropIslands(int min_cells) {
  if (min_cells <= 1) return;
  // Each island is gathered from its first kept span, following the links into kept spans not yet gathered, and
  // is no longer kept when too small.
  const NavOpenSpan* const spans = spans_.data();
  uint16_t* const state = state_.data();
  const auto waiting = [state](size_t i) { return (state[i] & (kKept | kGathered)) == kKept; };
  // Room for the largest island up front: only what it fills is ever touched.
  std::vector<int32_t> island;
  island.reserve(spans_.size());
  for (size_t start = 1; start < spans_.size(); ++start) {
    if (!waiting(start)) continue;
    island.assign(1, static_cast<int32_t>(start));
    state[start] |= kGathered;
    for (size_t k = 0; k < island.size(); ++k) {
      for (const int32_t n : spans[static_cast<size_t>(island[k])].links) {
        if (!waiting(static_cast<size_t>(n))) continue;
        state[static_cast<size_t>(n)] |= kGathered;
        island.push_back(n);
      }
    }
    if (island.size() < static_cast<size_t>(min_cells)) {
      for (const int32_t i : island) state[static_cast<size_t>(i)] &= static_cast<uint16_t>(~kKept);
      kept_count_ -= island.size();
    }
  }
}

}  // namespace engine
