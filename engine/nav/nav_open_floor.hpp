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
  // The linked span towards -x, +z, +x and -z, or -1.
  std::array<int32_t, 4> links{-1, -1, -1, -1};
};

class NavOpenFloor {
 public:
  // The ceiling of a floor with nothing above it: higher than any floor (at most NavHeightfield::kMaxHeight) plus
  // any agent's clearance, so it never limits one, and small enough to keep spans at 20 bytes.
  static constexpr uint16_t kOpenAbove = 0xFFFF;
  // Directions of NavOpenSpan::links.
  static constexpr std::array<int, 4> kDx = {-1, 0, 1, 0};
  static constexpr std::array<int, 4> kDz = {0, 1, 0, -1};

  // The floors of `solid` but its ledges, linked where the agent fits through and the step is no higher than its
  // climb, then shrunk by the agent's radius (the cells nearer than that to a wall or an edge go), and without the
  // islands smaller than `min_island_cells`.
  NavOpenFloor(const NavHeightfield& solid, const NavVoxelAgent& agent, int min_island_cells);

  int Width() const { return width_; }
  int Depth() const { return depth_; }
  // The open spans of column (x, z) are spans [First, First + Count).
  int32_t First(int x, int z) const { return first_[Cell(x, z)]; }
  int Count(int x, int z) const { return count_[Cell(x, z)]; }
  const NavOpenSpan& Span(int32_t index) const { return spans_[static_cast<size_t>(index)]; }
  size_t SpanCount() const { return spans_.size(); }

 private:
  size_t Cell(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(width_) + x; }
  void Link(const NavVoxelAgent& agent);
  // Marks the floors beside a drop deeper than the climb.
  std::vector<uint8_t> FindLedges(const NavHeightfield& solid, const NavVoxelAgent& agent) const;
  // The spans left once the ledges and the floor nearer than `radius` cells to them or to a wall go.
  std::vector<uint8_t> Erode(int radius, const std::vector<uint8_t>& ledges) const;
  // Unmarks the spans of `keep` on islands of fewer than `min_cells` kept spans.
  void DropIslands(int min_cells, std::vector<uint8_t>& keep) const;
  // Keeps the spans `keep` marks, in column order, and relinks them.
  void Compact(const std::vector<uint8_t>& keep);

  int width_;
  int depth_;
  std::vector<int32_t> first_;
  std::vector<uint16_t> count_;
  std::vector<NavOpenSpan> spans_;
};

}  // namespace engine
