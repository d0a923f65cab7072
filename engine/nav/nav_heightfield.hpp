#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/nav/nav_geometry.hpp"

namespace engine {

// The bake's voxel grid: columns of cell_size x cell_size over the walkable geometry, each holding the solid spans
// the geometry fills, bottom up, in cell_height units above `origin.y`. A span is floor when its top is walkable.
// Packed in 8 bytes: a bake holds several per column, and walking them is most of its time.
struct NavSolidSpan {
  uint16_t bottom = 0;
  uint16_t top : 15 = 0;  // at most kMaxHeight
  uint16_t walkable : 1 = 0;
  int32_t next = -1;  // the span above in the same column, or -1
};

// Agent sizes in voxels. Clearance rounds up and climb down, so the mesh never promises more than the agent can.
struct NavVoxelAgent {
  int height = 0;  // clearance needed above a floor
  int climb = 0;   // highest step up or down
  int radius = 0;  // distance kept from walls and edges
};

class NavHeightfield {
 public:
  // The tallest span top [Limit].
  static constexpr int kMaxHeight = 8191;

  // An empty grid of `width` x `depth` columns [Limit: >= 1 each] from `origin` (the corner of column 0, 0 and the
  // height of span value 0), `height` cells tall [Limit: <= kMaxHeight].
  NavHeightfield(int width, int depth, int height, glm::vec3 origin, float cell_size, float cell_height);

  // Fills the cells each triangle passes through with the triangle's height range there. Walkable triangles are
  // floor where they face up no steeper than `max_slope_cos` allows; a filled span merging with spans already there
  // keeps the floor of whichever top is highest, or of both when their tops lie within `climb` of each other.
  void Rasterize(const NavGeometry& geometry, bool walkable, float max_slope_cos, int climb);

  // A solid top at most a climb above floor becomes floor (a step); floor under less than the agent's clearance is
  // not floor.
  void FilterFloor(const NavVoxelAgent& agent);
  // The floor spans FilterFloor left.
  size_t FloorCount() const { return floor_count_; }
  // Whether the floor at height `floor` of column (x, z), open up to `ceiling`, has a drop deeper than the climb
  // beside it towards `direction` (as NavOpenFloor numbers them), or the grid's edge: a ledge.
  bool DropsBeside(int x, int z, int floor, int ceiling, size_t direction, const NavVoxelAgent& agent) const;

  int Width() const { return width_; }
  int Depth() const { return depth_; }
  // The lowest span of column (x, z), or -1.
  int32_t First(int x, int z) const { return columns_[Column(x, z)]; }
  const NavSolidSpan& Span(int32_t index) const { return spans_[static_cast<size_t>(index)]; }

 private:
  size_t Column(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(width_) + x; }
  void AddSpan(size_t column, int bottom, int top, bool walkable, int climb);
  void RasterizeTriangle(const glm::vec3* corners, bool walkable, int climb);
  int Ceiling(const NavSolidSpan& span) const;

  int width_;
  int depth_;
  int height_;
  glm::vec3 origin_;
  float cell_size_;
  float cell_height_;
  std::vector<int32_t> columns_;
  std::vector<NavSolidSpan> spans_;
  int32_t free_ = -1;  // spans merged away, reused before new ones
  size_t floor_count_ = 0;
};

}  // namespace engine
