#include "engine/nav/nav_heightfield.hpp"

#include <algorithm>
#include <array>
#include <cmath>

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
// Spans reserved per column.
constexpr size_t kExpectedSpansPerColumn = 4;
// Open space reaching the top of the grid and beyond.
constexpr int kUnbounded = 1 << 20;

}  // namespace

NavHeightfield::NavHeightfield(int width, int depth, int height, glm::vec3 origin, float cell_size, float cell_height)
    : width_(width),
      depth_(depth),
      height_(height),
      origin_(origin),
      cell_size_(cell_size),
      cell_height_(cell_height),
      columns_(static_cast<size_t>(width) * static_cast<size_t>(depth), -1) {
  // A house stacks a few solids over most cells (floors, ceilings, furniture): room for that up front spares a
  // large bake the copy of every span on the way; where memory is mapped as it is first written, room never filled
  // costs only address space.
  spans_.reserve(columns_.size() * kExpectedSpansPerColumn);
}

void NavHeightfield::Rasterize(const NavGeometry& geometry, bool walkable, float max_slope_cos, int climb) {
  for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
    std::array<glm::vec3, 3> corners;
    for (size_t k = 0; k < 3; ++k) corners[k] = geometry.vertices[static_cast<size_t>(geometry.indices[i + k])];
    // Facing up means wound counter-clockwise seen from above: the normal's y is positive.
    const glm::dvec3 a(corners[0]), b(corners[1]), c(corners[2]);
    const glm::dvec3 normal = glm::cross(b - a, c - a);
    const double length = glm::length(normal);
    const bool floor = walkable && length > 0.0 && normal.y / length >= static_cast<double>(max_slope_cos);
    RasterizeTriangle(corners.data(), floor, climb);
  }
}

void NavHeightfield::RasterizeTriangle(const glm::vec3* corners, bool walkable, int climb) {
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
      const size_t row_start = static_cast<size_t>(z) * static_cast<size_t>(width_);
      for (int x = columns.first; x <= columns.last; ++x) {
        AddSpan(row_start + static_cast<size_t>(x), flat_bottom, flat_top, walkable, climb);
      }
      continue;
    }
    if (low_x >= columns.first && high_x <= columns.first + 1.0) {
      // The row lies in one cell (a wall face across x, say): nothing to cut.
      Extent(row, 1, low_y, high_y);
      if (high_y < 0.0 || low_y > height_) continue;
      int bottom = 0, top = 0;
      span_of(low_y, high_y, bottom, top);
      AddSpan(Column(columns.first, z), bottom, top, walkable, climb);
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
      AddSpan(Column(x, z), bottom, top, walkable, climb);
    }
  }
}

void NavHeightfield::AddSpan(size_t column, int bottom, int top, bool walkable, int climb) {
  int32_t& head = columns_[column];
  int32_t previous = -1;
  int32_t current = head;
  while (current != -1 && spans_[static_cast<size_t>(current)].top < bottom) {
    previous = current;
    current = spans_[static_cast<size_t>(current)].next;
  }
  if (current == -1 || spans_[static_cast<size_t>(current)].bottom > top) {
    // Clear of every span: a new one goes in between.
    int32_t index = free_;
    if (index != -1) {
      free_ = spans_[static_cast<size_t>(index)].next;
    } else {
      index = static_cast<int32_t>(spans_.size());
      spans_.emplace_back();
    }
    spans_[static_cast<size_t>(index)] =
        NavSolidSpan{static_cast<uint16_t>(bottom), static_cast<uint16_t>(top), walkable, current};
    (previous == -1 ? head : spans_[static_cast<size_t>(previous)].next) = index;
    return;
  }
  // Overlapping or touching spans become one, the lowest of them, bottom up. The floor of two merged spans is that
  // of the higher top, or of either when both tops are within a climb of each other.
  NavSolidSpan& merged = spans_[static_cast<size_t>(current)];
  const auto merge = [climb](const NavSolidSpan& span, int& low, int& high, bool& floor) {
    if (span.top > high + climb) {
      floor = span.walkable;
    } else if (high <= span.top + climb) {
      floor = floor || span.walkable;
    }
    low = std::min<int>(low, span.bottom);
    high = std::max<int>(high, span.top);
  };
  merge(merged, bottom, top, walkable);
  while (merged.next != -1 && spans_[static_cast<size_t>(merged.next)].bottom <= top) {
    const int32_t absorbed = merged.next;
    NavSolidSpan& span = spans_[static_cast<size_t>(absorbed)];
    merge(span, bottom, top, walkable);
    merged.next = span.next;
    span.next = free_;
    free_ = absorbed;
  }
  merged.bottom = static_cast<uint16_t>(bottom);
  merged.top = static_cast<uint16_t>(top);
  merged.walkable = walkable;
}

void NavHeightfield::FilterFloor(const NavVoxelAgent& agent) {
  floor_count_ = 0;
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      // Steps: a solid top a climb or less above floor.
      bool below_was_floor = false;
      int below_top = 0;
      for (int32_t i = First(x, z); i != -1; i = spans_[static_cast<size_t>(i)].next) {
        NavSolidSpan& span = spans_[static_cast<size_t>(i)];
        const bool was_floor = span.walkable;
        if (!span.walkable && below_was_floor && span.top - below_top <= agent.climb) span.walkable = true;
        below_was_floor = was_floor;
        below_top = span.top;
      }
      // Low ceilings.
      for (int32_t i = First(x, z); i != -1; i = spans_[static_cast<size_t>(i)].next) {
        NavSolidSpan& span = spans_[static_cast<size_t>(i)];
        if (span.walkable && Ceiling(span) - span.top < agent.height) span.walkable = false;
        floor_count_ += span.walkable;
      }
    }
  }
}

int NavHeightfield::Ceiling(const NavSolidSpan& span) const {
  return span.next == -1 ? kUnbounded : spans_[static_cast<size_t>(span.next)].bottom;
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
  for (int32_t i = First(nx, nz); gap_floor < floor - agent.climb && ceiling - gap_floor >= agent.height;
       i = spans_[static_cast<size_t>(i)].next) {
    const int gap_ceiling = i == -1 ? kUnbounded : spans_[static_cast<size_t>(i)].bottom;
    if (std::min(ceiling, gap_ceiling) - std::max(floor, gap_floor) >= agent.height) return true;
    if (i == -1) break;
    gap_floor = spans_[static_cast<size_t>(i)].top;
  }
  return false;
}

}  // namespace engine
