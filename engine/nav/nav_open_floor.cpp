#include "engine/nav/nav_open_floor.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

static_assert(NavOpenFloor::kOpenAbove > 2 * NavHeightfield::kMaxHeight);

// Distance steps of the erosion, in half cells: 2 to a side neighbour, 3 (about 2 * sqrt 2) to a corner one.
constexpr int kSideStep = 2;
constexpr int kCornerStep = 3;

}  // namespace

NavOpenFloor::NavOpenFloor(const NavHeightfield& solid, const NavVoxelAgent& agent, int min_island_cells)
    : width_(solid.Width()),
      depth_(solid.Depth()),
      first_(static_cast<size_t>(width_) * static_cast<size_t>(depth_), 0),
      count_(first_.size(), 0) {
  // Allocated once, at their size: a copy of them grown on the way is much of what a large bake touches.
  spans_.reserve(solid.FloorCount());
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      first_[Cell(x, z)] = static_cast<int32_t>(spans_.size());
      for (int32_t i = solid.First(x, z); i != -1; i = solid.Span(i).next) {
        const NavSolidSpan& span = solid.Span(i);
        if (!span.walkable) continue;
        const uint16_t ceiling = span.next == -1 ? kOpenAbove : solid.Span(span.next).bottom;
        spans_.push_back(NavOpenSpan{span.top, ceiling, {-1, -1, -1, -1}});
        ++count_[Cell(x, z)];
      }
    }
  }
  Link(agent);
  // Both drop spans; they are squeezed out together.
  std::vector<uint8_t> keep = Erode(agent.radius, FindLedges(solid, agent));
  DropIslands(min_island_cells, keep);
  Compact(keep);
}

void NavOpenFloor::Link(const NavVoxelAgent& agent) {
  // Whether two floors link does not depend on which one asks, so each link is found from one side, towards +x or
  // +z, and set both ways. A floor links to one floor per side: an agent that climbs higher than it is tall may
  // reach one floor from two of a column, and only the first gets the link, so that every link has its way back.
  const auto link = [&](int32_t i, size_t cell, size_t direction) {
    NavOpenSpan& span = spans_[static_cast<size_t>(i)];
    for (int32_t n = first_[cell], end = n + count_[cell]; n < end; ++n) {
      NavOpenSpan& other = spans_[static_cast<size_t>(n)];
      const int32_t room = std::min(span.ceiling, other.ceiling) - std::max(span.floor, other.floor);
      if (std::abs(span.floor - other.floor) <= agent.climb && room >= agent.height &&
          other.links[(direction + 2) % 4] == -1) {
        span.links[direction] = n;
        other.links[(direction + 2) % 4] = i;
        return;
      }
    }
  };
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      const size_t cell = Cell(x, z);
      for (int32_t i = first_[cell], end = i + count_[cell]; i < end; ++i) {
        if (x + 1 < width_) link(i, cell + 1, 2);
        if (z + 1 < depth_) link(i, cell + static_cast<size_t>(width_), 1);
      }
    }
  }
}

std::vector<uint8_t> NavOpenFloor::FindLedges(const NavHeightfield& solid, const NavVoxelAgent& agent) const {
  // A floor linked to its neighbour has no drop on that side: gaps below the neighbour's floor end within a climb
  // of this floor, too low to hold the agent, as long as the agent is taller than its climb. So only unlinked sides
  // are looked at.
  const bool linked_means_level = agent.height > agent.climb;
  std::vector<uint8_t> ledges(spans_.size(), 0);
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      for (int32_t i = First(x, z), end = i + Count(x, z); i < end; ++i) {
        const NavOpenSpan& span = spans_[static_cast<size_t>(i)];
        for (size_t d = 0; d < 4 && !ledges[static_cast<size_t>(i)]; ++d) {
          if (linked_means_level && span.links[d] != -1) continue;
          ledges[static_cast<size_t>(i)] = solid.DropsBeside(x, z, span.floor, span.ceiling, d, agent);
        }
      }
    }
  }
  return ledges;
}

std::vector<uint8_t> NavOpenFloor::Erode(int radius, const std::vector<uint8_t>& ledges) const {
  // A link into a ledge leads nowhere.
  const auto linked = [&](int32_t n) { return n != -1 && !ledges[static_cast<size_t>(n)]; };
  std::vector<uint8_t> keep(spans_.size());
  if (radius == 0) {
    for (size_t i = 0; i < spans_.size(); ++i) keep[i] = !ledges[i];
    return keep;
  }
  // Distance of each span from the border of the floor (a span missing a neighbour), in half cells: a chamfer
  // distance swept forwards then backwards over the grid. Spans are kept column by column in row order, so
  // sweeping them in storage order sweeps the grid.
  std::vector<int> distance(spans_.size(), std::numeric_limits<int>::max() / 2);
  for (size_t i = 0; i < spans_.size(); ++i) {
    const auto& links = spans_[i].links;
    if (!linked(links[0]) || !linked(links[1]) || !linked(links[2]) || !linked(links[3])) distance[i] = 0;
  }
  // Relaxes span `i` from its neighbour in direction `side` and that neighbour's neighbour in direction `turn`.
  const auto relax = [&](size_t i, size_t side, size_t turn) {
    const int32_t n = spans_[i].links[side];
    if (!linked(n)) return;
    distance[i] = std::min(distance[i], distance[static_cast<size_t>(n)] + kSideStep);
    const int32_t corner = spans_[static_cast<size_t>(n)].links[turn];
    if (linked(corner)) distance[i] = std::min(distance[i], distance[static_cast<size_t>(corner)] + kCornerStep);
  };
  for (size_t i = 0; i < spans_.size(); ++i) {
    relax(i, 0, 3);  // -x, then -z
    relax(i, 3, 2);  // -z, then +x
  }
  for (size_t i = spans_.size(); i-- > 0;) {
    relax(i, 2, 1);  // +x, then +z
    relax(i, 1, 0);  // +z, then -x
  }
  for (size_t i = 0; i < spans_.size(); ++i) keep[i] = !ledges[i] && distance[i] >= radius * kSideStep;
  return keep;
}

void NavOpenFloor::DropIslands(int min_cells, std::vector<uint8_t>& keep) const {
  if (min_cells <= 1) return;
  std::vector<int32_t> island(spans_.size(), -1);
  std::vector<int32_t> sizes;
  std::vector<int32_t> stack;
  for (size_t start = 0; start < spans_.size(); ++start) {
    if (!keep[start] || island[start] != -1) continue;
    const int32_t id = static_cast<int32_t>(sizes.size());
    sizes.push_back(0);
    island[start] = id;
    stack.push_back(static_cast<int32_t>(start));
    while (!stack.empty()) {
      const int32_t at = stack.back();
      stack.pop_back();
      ++sizes.back();
      for (int32_t n : spans_[static_cast<size_t>(at)].links) {
        if (n == -1 || !keep[static_cast<size_t>(n)] || island[static_cast<size_t>(n)] != -1) continue;
        island[static_cast<size_t>(n)] = id;
        stack.push_back(n);
      }
    }
  }
  for (size_t i = 0; i < spans_.size(); ++i) {
    if (keep[i]) keep[i] = sizes[static_cast<size_t>(island[i])] >= min_cells;
  }
}

void NavOpenFloor::Compact(const std::vector<uint8_t>& keep) {
  if (std::find(keep.begin(), keep.end(), 0) == keep.end()) return;
  // Column by column, the kept spans move down over the dropped ones; then the links follow them.
  std::vector<int32_t> renumbered(spans_.size(), -1);
  int32_t kept = 0;
  for (size_t cell = 0; cell < first_.size(); ++cell) {
    const int32_t first = first_[cell];
    const int32_t end = first + count_[cell];
    first_[cell] = kept;
    for (int32_t i = first; i < end; ++i) {
      if (!keep[static_cast<size_t>(i)]) continue;
      renumbered[static_cast<size_t>(i)] = kept;
      spans_[static_cast<size_t>(kept++)] = spans_[static_cast<size_t>(i)];
    }
    count_[cell] = static_cast<uint16_t>(kept - first_[cell]);
  }
  spans_.resize(static_cast<size_t>(kept));
  for (NavOpenSpan& span : spans_) {
    for (int32_t& link : span.links) {
      if (link != -1) link = renumbered[static_cast<size_t>(link)];
    }
  }
}

}  // namespace engine
