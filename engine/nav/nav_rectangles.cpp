#include "engine/nav/nav_rectangles.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {
namespace {

constexpr size_t kMinusX = 0;
constexpr size_t kPlusZ = 1;
constexpr size_t kPlusX = 2;
constexpr size_t kMinusZ = 3;

// Owners of spans that are in no rectangle (yet).
constexpr int32_t kFree = -1;
constexpr int32_t kNotKept = -2;

// A rectangle of cells and the spans at its corners, from which links walk its sides.
struct Rectangle {
  int x = 0;
  int z = 0;
  int width = 0;
  int depth = 0;
  int32_t low_corner = 0;   // the span at (x, z)
  int32_t high_corner = 0;  // the span at (x + width - 1, z + depth - 1)
};

class Builder {
 public:
  Builder(const NavOpenFloor& floor, glm::vec3 origin, float cell_size, float cell_height)
      : floor_(floor), origin_(origin), cell_size_(cell_size), cell_height_(cell_height) {}

  NavMeshLayout Build() {
    // Spans not kept, kNowhere among them, count as owned by no rectangle: none grows over them or links into them.
    owner_.resize(floor_.SpanCount());
    for (size_t i = 0; i < owner_.size(); ++i) owner_[i] = floor_.Kept(static_cast<int32_t>(i)) ? kFree : kNotKept;
    for (int z = 0; z < floor_.Depth(); ++z) {
      for (int x = 0; x < floor_.Width(); ++x) {
        for (int32_t i = floor_.First(x, z), end = floor_.End(x, z); i < end; ++i) {
          if (owner_[static_cast<size_t>(i)] == kFree) Grow(x, z, i);
        }
      }
    }
    NavMeshLayout layout;
    layout.bounds_min = glm::vec3(std::numeric_limits<float>::max());
    layout.bounds_max = glm::vec3(std::numeric_limits<float>::lowest());
    for (const Rectangle& r : rectangles_) {
      NavPolygon polygon;
      polygon.min_x = X(r.x);
      polygon.max_x = X(r.x + r.width);
      polygon.min_z = Z(r.z);
      polygon.max_z = Z(r.z + r.depth);
      polygon.y = origin_.y + static_cast<float>(floor_.Span(r.low_corner).floor) * cell_height_;
      polygon.first_link = static_cast<uint32_t>(layout.links.size());
      AddLinks(r, layout.links);
      polygon.link_count = static_cast<uint32_t>(layout.links.size()) - polygon.first_link;
      layout.bounds_min = glm::min(layout.bounds_min, glm::vec3(polygon.min_x, polygon.y, polygon.min_z));
      layout.bounds_max = glm::max(layout.bounds_max, glm::vec3(polygon.max_x, polygon.y, polygon.max_z));
      layout.polygons.push_back(polygon);
    }
    return layout;
  }

 private:
  float X(int cell) const { return origin_.x + static_cast<float>(cell) * cell_size_; }
  float Z(int cell) const { return origin_.z + static_cast<float>(cell) * cell_size_; }

  // The free span linked to `from` in `direction` on the same level, or kNowhere.
  int32_t Free(int32_t from, size_t direction, uint16_t level) const {
    const int32_t n = floor_.Span(from).links[direction];
    if (owner_[static_cast<size_t>(n)] != kFree || floor_.Span(n).floor != level) return NavOpenFloor::kNowhere;
    return n;
  }

  void Grow(int x, int z, int32_t start) {
    const uint16_t level = floor_.Span(start).floor;
    row_.assign(1, start);
    for (int32_t n = Free(start, kPlusX, level); n != NavOpenFloor::kNowhere; n = Free(n, kPlusX, level)) {
      row_.push_back(n);
    }
    const int32_t id = static_cast<int32_t>(rectangles_.size());
    for (int32_t span : row_) owner_[static_cast<size_t>(span)] = id;
    int depth = 1;
    // Another row joins when each of its cells is free, level, linked to the cell below it and to its neighbour.
    for (;;) {
      next_row_.clear();
      for (int32_t span : row_) {
        const int32_t n = Free(span, kPlusZ, level);
        if (n == NavOpenFloor::kNowhere || (!next_row_.empty() && floor_.Span(next_row_.back()).links[kPlusX] != n)) {
          break;
        }
        next_row_.push_back(n);
      }
      if (next_row_.size() != row_.size()) break;
      for (int32_t span : next_row_) owner_[static_cast<size_t>(span)] = id;
      row_.swap(next_row_);
      ++depth;
    }
    rectangles_.push_back(Rectangle{x, z, static_cast<int>(row_.size()), depth, start, row_.back()});
  }

  // Appends the links of rectangle `r`, side by side, a link per run of edge cells that lead into one neighbour.
  void AddLinks(const Rectangle& r, std::vector<NavLink>& links) const {
    const int32_t id = owner_[static_cast<size_t>(r.low_corner)];
    // Each side: the corner span it starts from, the direction it runs in, the direction it faces, and the cell
    // coordinates of its line and of its first cell along it.
    struct Side {
      int32_t start;
      size_t along;
      size_t facing;
      bool runs_along_x;
      int line;
      int first;
    };
    const Side sides[] = {
        {r.low_corner, kPlusZ, kMinusX, false, r.x, r.z},
        {r.low_corner, kPlusX, kMinusZ, true, r.z, r.x},
        {r.high_corner, kMinusZ, kPlusX, false, r.x + r.width, r.z + r.depth - 1},
        {r.high_corner, kMinusX, kPlusZ, true, r.z + r.depth, r.x + r.width - 1},
    };
    for (const Side& side : sides) {
      const int length = side.runs_along_x ? r.width : r.depth;
      const int step = side.along == kPlusZ || side.along == kPlusX ? 1 : -1;
      int32_t span = side.start;
      int32_t run_neighbour = -1;
      int run_start = 0;
      for (int k = 0; k <= length; ++k) {
        int32_t neighbour = -1;
        if (k < length) {
          neighbour = owner_[static_cast<size_t>(floor_.Span(span).links[side.facing])];
          if (neighbour == id || neighbour == kNotKept) neighbour = -1;
        }
        if (neighbour != run_neighbour) {
          if (run_neighbour != -1)
            links.push_back(Portal(side.runs_along_x, side.line, side.first, step, run_start, k, run_neighbour));
          run_neighbour = neighbour;
          run_start = k;
        }
        if (k + 1 < length) span = floor_.Span(span).links[side.along];
      }
    }
  }

  // The link into `neighbour` along cells [from, to) of a side.
  NavLink Portal(bool runs_along_x, int line, int first, int step, int from, int to, int32_t neighbour) const {
    // Cell k of the side spans [first + k, first + k + 1) when it runs forwards, [first - k, first - k + 1) back.
    const int a = step > 0 ? first + from : first - from + 1;
    const int b = step > 0 ? first + to : first - to + 1;
    NavLink link;
    link.neighbour = static_cast<uint32_t>(neighbour);
    link.a = runs_along_x ? glm::vec2(X(a), Z(line)) : glm::vec2(X(line), Z(a));
    link.b = runs_along_x ? glm::vec2(X(b), Z(line)) : glm::vec2(X(line), Z(b));
    return link;
  }

  const NavOpenFloor& floor_;
  glm::vec3 origin_;
  float cell_size_;
  float cell_height_;
  std::vector<int32_t> owner_;
  std::vector<Rectangle> rectangles_;
  std::vector<int32_t> row_;
  std::vector<int32_t> next_row_;
};

}  // namespace

NavMeshLayout BuildRectangles(const NavOpenFloor& floor, glm::vec3 origin, float cell_size, float cell_height) {
  return Builder(floor, origin, cell_size, cell_height).Build();
}

}  // namespace engine
