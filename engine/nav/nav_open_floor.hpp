#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/nav/nav_heightfield.hpp"

namespace engine {

// The floor left to walk on, cell by cell: each open span is the floor of one cell with the open space above it,
// linked to the floors of the four neighbouring cells the agent can step to.
struct NavOpenSpan {
  uint16_t floor = 0;    // height of the floor, cell_height units
  uint16_t ceiling = 0;  // where the open space above it ends, or kOpenAbove
  // The linked span towards -x, +z, +x and -z, or NavOpenFloor::kNowhere.
  std::array<int32_t, 4> links{};
};

class NavOpenFloor {
 public:
  // The ceiling of a floor with nothing above it: higher than any floor (at most NavHeightfield::kMaxHeight) plus
  // any agent's clearance, so it never limits one, and small enough to keep spans at 20 bytes.
  static constexpr uint16_t kOpenAbove = 0xFFFF;
  // Span 0 is no floor: links to it lead nowhere, it is never kept and its links lead back to it. Every pass then
  // reads what a missing link leads to without asking first.
  static constexpr int32_t kNowhere = 0;
  // Directions of NavOpenSpan::links.
  static constexpr std::array<int, 4> kDx = {-1, 0, 1, 0};
  static constexpr std::array<int, 4> kDz = {0, 1, 0, -1};

  // The floors of `solid`, linked where the agent fits through and the step is no higher than its climb (each floor
  // to at most one per side, both ways). Kept are those but the ledges, the floor nearer than the agent's radius to
  // a wall or an edge, and the islands smaller than `min_island_cells`.
  NavOpenFloor(const NavHeightfield& solid, const NavVoxelAgent& agent, int min_island_cells);

  int Width() const { return width_; }
  int Depth() const { return depth_; }
  // The open spans of column (x, z) are spans [First, End), in columns row by row after span kNowhere.
  int32_t First(int x, int z) const { return first_[Cell(x, z)]; }
  int32_t End(int x, int z) const { return first_[Cell(x, z) + 1]; }
  const NavOpenSpan& Span(int32_t index) const { return spans_[static_cast<size_t>(index)]; }
  size_t SpanCount() const { return spans_.size(); }
  // Whether a span is kept. A kept span's links may lead to spans that are not.
  bool Kept(int32_t index) const { return state_[static_cast<size_t>(index)] & kKept; }
  size_t KeptCount() const { return kept_count_; }

 private:
  // The mark of a kept span in state_.
  static constexpr uint16_t kKept = 1 << 5;

  size_t Cell(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(width_) + x; }
  // Whether cells `a` and `b` have the same floors under the same ceilings.
  bool Alike(size_t a, size_t b) const;
  // Links the floors and marks those beside a drop deeper than the climb.
  void LinkAndFindLedges(const NavHeightfield& solid, const NavVoxelAgent& agent);
  // Keeps the spans that are no ledge and at least `radius` cells from a ledge or a floor's border.
  void Erode(int radius);
  // Drops the kept spans on islands of fewer than `min_cells` kept spans.
  void DropIslands(int min_cells);

  int width_;
  int depth_;
  std::vector<int32_t> first_;  // per column, then the end of the last
  std::vector<NavOpenSpan> spans_;
  std::vector<uint16_t> state_;  // per span, as the bake works it out (see nav_open_floor.cpp)
  size_t kept_count_ = 0;
};

}  // namespace engine
