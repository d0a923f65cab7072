#include "engine/nav/nav_heightfield.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace engine {
namespace {

// The arithmetic runs in doubles on grid coordinates (cells along x and z): any finite float vertex stays finite
// there, however far it lies from the grid or however small the cells.
using Point = glm::dvec3;

// A triangle cut by two pairs of grid lines has at most 7 corners.
constexpr int kMaxCorners = 8;
struct Polygon {
  std::array<Point, kMaxCorners> corners;
  int count = 0;
};

// Corners this close to a grid line (in cells) are moved onto it, so that geometry meant to end on a cell border
// does not spill into the next cell by a rounding error.
constexpr double kOnLine = 1e-3;

double SnapToLine(double v) {
  const double line = std::round(v);
  return std::abs(v - line) < kOnLine ? line : v;
}

// The cells [first, last] a stretch [low, high] of grid coordinates overlaps; a stretch of no length lies in the
// cell holding it. Empty (first > last) when that is outside [0, size).
struct CellRange {
  int first = 0;
  int last = -1;
};
CellRange Covered(double low, double high, int size) {
  const double first = std::floor(low);
  const double last = std::max(first, std::ceil(high) - 1.0);
  if (last < 0.0 || first > size - 1.0) return {};
  return {static_cast<int>(std::max(first, 0.0)), static_cast<int>(std::min(last, size - 1.0))};
}

// Splits the convex `polygon` by the line where coordinate `axis` equals `value`: `below` gets the part with
// coordinates <= value, `above` the part >= value (corners on the line go to both).
void Split(const Polygon& polygon, int axis, double value, Polygon& below, Polygon& above) {
  below.count = 0;
  above.count = 0;
  for (int i = 0, j = polygon.count - 1; i < polygon.count; j = i++) {
    const Point& a = polygon.corners[static_cast<size_t>(j)];
    const Point& b = polygon.corners[static_cast<size_t>(i)];
    const double da = value - a[axis];
    const double db = value - b[axis];
    if ((da < 0.0) != (db < 0.0) && da != 0.0 && db != 0.0) {
      const Point crossing = a + (b - a) * (da / (da - db));
      below.corners[static_cast<size_t>(below.count++)] = crossing;
      above.corners[static_cast<size_t>(above.count++)] = crossing;
    }
    if (db >= 0.0) below.corners[static_cast<size_t>(below.count++)] = b;
    if (db <= 0.0) above.corners[static_cast<size_t>(above.count++)] = b;
  }
}

void Extent(const Polygon& polygon, int axis, double& low, double& high) {
  low = high = polygon.corners[0][axis];
  for (int i = 1; i < polygon.count; ++i) {
    low = std::min(low, polygon.corners[static_cast<size_t>(i)][axis]);
    high = std::max(high, polygon.corners[static_cast<size_t>(i)][axis]);
  }
}

constexpr std::array<int, 4> kDx = {-1, 0, 1, 0};
constexpr std::array<int, 4> kDz = {0, 1, 0, -1};
// Open space reaching the top of the grid and beyond.
constexpr int kUnbounded = 1 << 20;

}  // namespace

NavHeightfield::NavHeightfield(int width, int depth, int height, glm::vec3 origin, float cell_size, float cell_height)
    : width_(width),
      depth_(depth),
      height_(height),
      origin_(origin),
      cell_size_(cell_size),
      cell_height_(cell_height) {}

void NavHeightfield::Rasterize(const NavGeometry& geometry, bool walkable, float max_slope_cos) {
  for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
    std::array<glm::vec3, 3> corners;
    for (size_t k = 0; k < 3; ++k) corners[k] = geometry.vertices[static_cast<size_t>(geometry.indices[i + k])];
    // Facing up means wound counter-clockwise seen from above: the normal's y is positive.
    const glm::dvec3 a(corners[0]), b(corners[1]), c(corners[2]);
    const glm::dvec3 normal = glm::cross(b - a, c - a);
    const double length = glm::length(normal);
    const bool floor = walkable && length > 0.0 && normal.y / length >= static_cast<double>(max_slope_cos);
    RasterizeTriangle(corners.data(), floor);
  }
}

void NavHeightfield::RasterizeTriangle(const glm::vec3* corners, bool walkable) {
  const double to_cells = 1.0 / static_cast<double>(cell_size_);
  const float to_heights = 1.0f / cell_height_;
  Polygon triangle;
  triangle.count = 3;
  for (size_t i = 0; i < 3; ++i) {
    const glm::dvec3 local = glm::dvec3(corners[i]) - glm::dvec3(origin_);
    // Heights are scaled in floats, which puts a floor meant to lie on a cell line (3.2 over 0.02 cells from
    // -0.2) just above it and so its surface one cell up, as the grid always has. Clamped to stay finite.
    const double height = std::clamp(static_cast<double>((corners[i].y - origin_.y) * to_heights), -1e30, 1e30);
    triangle.corners[i] = Point(SnapToLine(local.x * to_cells), height, SnapToLine(local.z * to_cells));
  }
  double low_y = 0.0, high_y = 0.0;
  Extent(triangle, 1, low_y, high_y);
  if (high_y < 0.0 || low_y > height_) return;
  // Heights of a span in the grid, at least one cell thick.
  const auto span_of = [this](double low, double high, int& bottom, int& top) {
    bottom = static_cast<int>(std::clamp(std::floor(low), 0.0, static_cast<double>(height_)));
    top = std::max(bottom + 1, static_cast<int>(std::clamp(std::ceil(high), 0.0, static_cast<double>(height_))));
  };
  const bool flat = low_y == high_y;
  int flat_bottom = 0, flat_top = 0;
  span_of(low_y, high_y, flat_bottom, flat_top);

  double low_z = 0.0, high_z = 0.0;
  Extent(triangle, 2, low_z, high_z);
  const CellRange rows = Covered(low_z, high_z, depth_);
  if (rows.first > rows.last) return;
  // The triangle is cut row by row off what is left of it, and each row cell by cell; the leftovers alternate
  // between two buffers.
  std::array<Polygon, 2> rest;
  size_t current = 0;
  Polygon row, column, ignored;
  Split(triangle, 2, rows.first, ignored, rest[current]);
  for (int z = rows.first; z <= rows.last && rest[current].count >= 3; ++z) {
    Split(rest[current], 2, z + 1.0, row, rest[1 - current]);
    current = 1 - current;
    if (row.count < 3) continue;
    double low_x = 0.0, high_x = 0.0;
    Extent(row, 0, low_x, high_x);
    const CellRange columns = Covered(low_x, high_x, width_);
    if (columns.first > columns.last) continue;
    if (flat) {
      Note(z, columns.first, columns.last, flat_bottom, flat_top, walkable);
      continue;
    }
    if (low_x >= columns.first && high_x <= columns.first + 1.0) {
      // The row lies in one cell (a wall face across x, say): nothing to cut.
      Extent(row, 1, low_y, high_y);
      if (high_y < 0.0 || low_y > height_) continue;
      int bottom = 0, top = 0;
      span_of(low_y, high_y, bottom, top);
      Note(z, columns.first, columns.first, bottom, top, walkable);
      continue;
    }
    std::array<Polygon, 2> row_rest;
    size_t row_current = 0;
    Split(row, 0, columns.first, ignored, row_rest[row_current]);
    for (int x = columns.first; x <= columns.last && row_rest[row_current].count >= 3; ++x) {
      Split(row_rest[row_current], 0, x + 1.0, column, row_rest[1 - row_current]);
      row_current = 1 - row_current;
      if (column.count < 3) continue;
      Extent(column, 1, low_y, high_y);
      if (high_y < 0.0 || low_y > height_) continue;
      int bottom = 0, top = 0;
      span_of(low_y, high_y, bottom, top);
      Note(z, x, x, bottom, top, walkable);
    }
  }
}

void NavHeightfield::Note(int z, int x_first, int x_last, int bottom, int top, bool walkable) {
  // A piece going on along the row from the last one at the same heights extends it: its cells have no piece
  // noted after the last one that would have to come in between.
  if (!pieces_.empty()) {
    Piece& last = pieces_.back();
    if (last.z == z && last.x_last + 1 == x_first && last.bottom == bottom && last.top == top &&
        last.walkable == walkable) {
      last.x_last = static_cast<uint16_t>(x_last);
      return;
    }
  }
  pieces_.push_back(Piece{static_cast<uint16_t>(z), static_cast<uint16_t>(x_first), static_cast<uint16_t>(x_last),
                          static_cast<uint16_t>(bottom), static_cast<uint16_t>(top), walkable});
}

void NavHeightfield::Fill(const NavVoxelAgent& agent) {
  // Row by row, each row's pieces in the order noted, so that each column still takes its pieces in the order of
  // the triangles: the pieces of a row are chained from its first, and copied out together when it fills.
  constexpr uint32_t kNone = 0xFFFFFFFF;
  std::vector<uint32_t> row_first(static_cast<size_t>(depth_), kNone);
  std::vector<uint32_t> row_last(static_cast<size_t>(depth_), kNone);
  std::vector<uint32_t> next(pieces_.size(), kNone);
  for (uint32_t i = 0; i < pieces_.size(); ++i) {
    const size_t z = pieces_[i].z;
    (row_first[z] == kNone ? row_first[z] : next[row_last[z]]) = i;
    row_last[z] = i;
  }
  row_stretches_.assign(1, 0);
  stretch_of_.resize(static_cast<size_t>(width_) + 1);
  std::vector<Piece> row;
  for (size_t z = 0; z < static_cast<size_t>(depth_); ++z) {
    row.clear();
    for (uint32_t i = row_first[z]; i != kNone; i = next[i]) row.push_back(pieces_[i]);
    FillRow(row, agent);
    row_stretches_.push_back(static_cast<uint32_t>(stretches_.size()));
  }
  pieces_ = {};
}

const NavHeightfield::Stretch& NavHeightfield::StretchAt(int x, int z) const {
  const std::span<const Stretch> row = RowStretches(z);
  const auto after =
      std::upper_bound(row.begin(), row.end(), x, [](int at, const Stretch& stretch) { return at < stretch.x_first; });
  return *(after - 1);
}

void NavHeightfield::FillRow(std::span<const Piece> pieces, const NavVoxelAgent& agent) {
  // Cells of the row between two successive ends of its pieces take the same pieces in the same order, so they
  // fill alike: each such stretch is filled once, and its columns share the spans. stretch_of_ numbers the stretch
  // of each cell, and of the row's end.
  std::fill(stretch_of_.begin(), stretch_of_.end(), 0);
  stretch_of_[0] = 1;
  for (const Piece& piece : pieces) {
    stretch_of_[piece.x_first] = 1;
    stretch_of_[piece.x_last + 1u] = 1;
  }
  stretch_starts_.clear();
  for (size_t x = 0; x < stretch_of_.size(); ++x) {
    if (stretch_of_[x]) stretch_starts_.push_back(static_cast<uint16_t>(x));
    stretch_of_[x] = static_cast<uint16_t>(stretch_starts_.size() - 1);
  }
  if (stretch_starts_.back() != width_) stretch_starts_.push_back(static_cast<uint16_t>(width_));
  const size_t stretches = stretch_starts_.size() - 1;
  row_heads_.assign(stretches, -1);
  row_spans_.clear();
  row_free_ = -1;
  for (const Piece& piece : pieces) {
    for (size_t k = stretch_of_[piece.x_first], last = stretch_of_[piece.x_last + 1u]; k < last; ++k) {
      AddSpan(row_heads_[k], piece.bottom, piece.top, piece.walkable, agent.climb);
    }
  }
  for (size_t k = 0; k < stretches; ++k) {
    const size_t begin = spans_.size();
    for (int32_t i = row_heads_[k]; i != -1; i = row_spans_[static_cast<size_t>(i)].next) {
      const RowSpan& span = row_spans_[static_cast<size_t>(i)];
      spans_.push_back(NavSolidSpan{span.bottom, span.top, span.walkable});
    }
    const size_t end = spans_.size();
    // Steps: a solid top a climb or less above floor.
    bool below_was_floor = false;
    int below_top = 0;
    for (size_t i = begin; i < end; ++i) {
      NavSolidSpan& span = spans_[i];
      const bool was_floor = span.walkable;
      if (!span.walkable && below_was_floor && span.top - below_top <= agent.climb) span.walkable = true;
      below_was_floor = was_floor;
      below_top = span.top;
    }
    // Low ceilings.
    size_t floors = 0;
    for (size_t i = begin; i < end; ++i) {
      NavSolidSpan& span = spans_[i];
      const int ceiling = i + 1 < end ? spans_[i + 1].bottom : kUnbounded;
      if (span.walkable && ceiling - span.top < agent.height) span.walkable = false;
      floors += span.walkable;
    }
    floor_count_ += floors * static_cast<size_t>(stretch_starts_[k + 1] - stretch_starts_[k]);
    stretches_.push_back(Stretch{stretch_starts_[k], static_cast<uint16_t>(end - begin), static_cast<int32_t>(begin)});
  }
}

void NavHeightfield::AddSpan(int32_t& head, int bottom, int top, bool walkable, int climb) {
  int32_t previous = -1;
  int32_t current = head;
  while (current != -1 && row_spans_[static_cast<size_t>(current)].top < bottom) {
    previous = current;
    current = row_spans_[static_cast<size_t>(current)].next;
  }
  if (current == -1 || row_spans_[static_cast<size_t>(current)].bottom > top) {
    // Clear of every span: a new one goes in between.
    int32_t index = row_free_;
    if (index != -1) {
      row_free_ = row_spans_[static_cast<size_t>(index)].next;
    } else {
      index = static_cast<int32_t>(row_spans_.size());
      row_spans_.emplace_back();
    }
    row_spans_[static_cast<size_t>(index)] =
        RowSpan{static_cast<uint16_t>(bottom), static_cast<uint16_t>(top), walkable, current};
    (previous == -1 ? head : row_spans_[static_cast<size_t>(previous)].next) = index;
    return;
  }
  // Overlapping or touching spans become one, the lowest of them, bottom up. The floor of two merged spans is that
  // of the higher top, or of either when both tops are within a climb of each other.
  RowSpan& merged = row_spans_[static_cast<size_t>(current)];
  const auto merge = [climb](const RowSpan& span, int& low, int& high, bool& floor) {
    if (span.top > high + climb) {
      floor = span.walkable;
    } else if (high <= span.top + climb) {
      floor = floor || span.walkable;
    }
    low = std::min<int>(low, span.bottom);
    high = std::max<int>(high, span.top);
  };
  merge(merged, bottom, top, walkable);
  while (merged.next != -1 && row_spans_[static_cast<size_t>(merged.next)].bottom <= top) {
    const int32_t absorbed = merged.next;
    RowSpan& span = row_spans_[static_cast<size_t>(absorbed)];
    merge(span, bottom, top, walkable);
    merged.next = span.next;
    span.next = row_free_;
    row_free_ = absorbed;
  }
  merged.bottom = static_cast<uint16_t>(bottom);
  merged.top = static_cast<uint16_t>(top);
  merged.walkable = walkable;
}

bool NavHeightfield::DropsBeside(int x, int z, int floor, int ceiling, size_t direction,
                                 const NavVoxelAgent& agent) const {
  const int nx = x + kDx[direction];
  const int nz = z + kDz[direction];
  if (nx < 0 || nz < 0 || nx >= width_ || nz >= depth_) return true;
  // The open space beside this floor, gap by gap up the neighbouring column: one the agent would stand in with its
  // floor lower than a climb down, or with no floor at all, is a drop. Gaps come bottom up: once one's floor is
  // within a climb of this one, or too high to hold the agent beside it, so are the rest.
  int gap_floor = -kUnbounded;
  const Stretch& beside = StretchAt(nx, nz);
  for (int32_t i = beside.first, end = beside.first + beside.count;
       gap_floor < floor - agent.climb && ceiling - gap_floor >= agent.height; ++i) {
    const int gap_ceiling = i == end ? kUnbounded : spans_[static_cast<size_t>(i)].bottom;
    if (std::min(ceiling, gap_ceiling) - std::max(floor, gap_floor) >= agent.height) return true;
    if (i == end) break;
    gap_floor = spans_[static_cast<size_t>(i)].top;
  }
  return false;
}

}  // namespace engine
