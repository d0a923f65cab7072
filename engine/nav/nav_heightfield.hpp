#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/nav/nav_geometry.hpp"

namespace engine {

// The bake's voxel grid: columns of cell_size x cell_size over the walkable geometry, each holding the solid spans
// the geometry fills, bottom up, in cell_height units above `origin.y`. A span is floor when its top is walkable.
// Packed in 4 bytes: a bake holds several per column, and walking them is much of its time.
struct NavSolidSpan {
  uint16_t bottom = 0;
  uint16_t top : 15 = 0;  // at most kMaxHeight + 1
  uint16_t walkable : 1 = 0;
};

// Agent sizes in voxels. Clearance rounds up and climb down, so the mesh never promises more than the agent can.
struct NavVoxelAgent {
  int height = 0;  // clearance needed above a floor
  int climb = 0;   // highest step up or down
  int radius = 0;  // distance kept from walls and edges
};

class NavHeightfield {
 public:
  // The tallest grid, in cell heights [Limit]: no span starts above it.
  static constexpr int kMaxHeight = 8191;

  // An empty grid of `width` x `depth` columns [Limit: >= 1 each, <= 65535] from `origin` (the corner of column
  // 0, 0 and the height of span value 0), `height` cells tall [Limit: <= kMaxHeight].
  NavHeightfield(int width, int depth, int height, glm::vec3 origin, float cell_size, float cell_height);

  // Notes the height range of each triangle over each cell it passes through, for Fill. Walkable triangles are
  // floor where they face up no steeper than `max_slope_cos` allows.
  void Rasterize(const NavGeometry& geometry, bool walkable, float max_slope_cos);

  // Fills the columns with what Rasterize noted, in the order noted. A span merging with spans already there keeps
  // the floor of whichever top is highest, or of both when their tops lie within a climb of each other. Then a solid
  // top at most a climb above floor becomes floor (a step), and floor under less than the agent's clearance is not
  // floor. Called once, after the last Rasterize.
  void Fill(const NavVoxelAgent& agent);

  // The floor spans Fill left.
  size_t FloorCount() const { return floor_count_; }
  // Whether the floor at height `floor` of column (x, z), open up to `ceiling`, has a drop deeper than the climb
  // beside it towards `direction` (as NavOpenFloor numbers them), or the grid's edge: a ledge.
  bool DropsBeside(int x, int z, int floor, int ceiling, size_t direction, const NavVoxelAgent& agent) const;

  int Width() const { return width_; }
  int Depth() const { return depth_; }
  // Alike columns side by side in a row share their spans: a stretch of them, from column x_first of its row up to
  // the next stretch's (or the row's end), has the spans [first, first + count), bottom up.
  struct Stretch {
    uint16_t x_first;
    uint16_t count;  // spans are at least a cell tall and apart
    int32_t first;
  };
  // The stretches of row z, left to right: together they cover the row.
  std::span<const Stretch> RowStretches(int z) const {
    return std::span<const Stretch>(stretches_)
        .subspan(row_stretches_[static_cast<size_t>(z)],
                 row_stretches_[static_cast<size_t>(z) + 1] - row_stretches_[static_cast<size_t>(z)]);
  }
  // The stretch holding column (x, z).
  const Stretch& StretchAt(int x, int z) const;
  const NavSolidSpan& Span(int32_t index) const { return spans_[static_cast<size_t>(index)]; }

 private:
  // A triangle's height range over cells [x_first, x_last] of row z, as Rasterize notes it.
  struct Piece {
    uint16_t z;
    uint16_t x_first;
    uint16_t x_last;
    uint16_t bottom;
    uint16_t top : 15;
    uint16_t walkable : 1;
  };
  // A span of a row being filled: a row fills its stretches of columns alike as lists, on a pool of its own.
  struct RowSpan {
    uint16_t bottom;
    uint16_t top : 15;
    uint16_t walkable : 1;
    int32_t next;  // the span above in the same column, or -1
  };

  void RasterizeTriangle(const glm::vec3* corners, bool walkable);
  void Note(int z, int x_first, int x_last, int bottom, int top, bool walkable);
  // Fills the next row with its `pieces`, steps and clearance applied.
  void FillRow(std::span<const Piece> pieces, const NavVoxelAgent& agent);
  void AddSpan(int32_t& head, int bottom, int top, bool walkable, int climb);

  int width_;
  int depth_;
  int height_;
  glm::vec3 origin_;
  float cell_size_;
  float cell_height_;
  std::vector<Piece> pieces_;
  std::vector<Stretch> stretches_;
  std::vector<uint32_t> row_stretches_;  // where each row's stretches start, then the end of the last
  std::vector<NavSolidSpan> spans_;
  std::vector<uint16_t> stretch_starts_;  // of the row being filled, then its end
  std::vector<uint16_t> stretch_of_;      // per cell of the row being filled, then its end
  std::vector<int32_t> row_heads_;        // per stretch
  std::vector<RowSpan> row_spans_;
  int32_t row_free_ = -1;  // row spans merged away, reused before new ones
  size_t floor_count_ = 0;
};

}  // namespace engine
