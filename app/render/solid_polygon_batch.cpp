#include "app/render/solid_polygon_batch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {
namespace {

// A band whose inner rectangle has fewer pixels than this, or is narrower, is left to the triangles: below it the
// extra work costs more than the pixels it saves.
constexpr int kMinRectPixels = 256;
constexpr int kMinRectWidth = 4;
// A slanted side that crosses more pixel columns than this within its band is drawn as triangles rather than as one
// rectangle per column.
constexpr int kMaxStairColumns = 16;

struct Span {
  float from = std::numeric_limits<float>::infinity();
  float to = -std::numeric_limits<float>::infinity();
};

// Where the horizontal line at `y` crosses a convex polygon.
Span SpanAt(const SDL_Vertex* corners, int count, float y) {
  Span span;
  for (int i = 0; i < count; ++i) {
    const SDL_FPoint p = corners[i].position, q = corners[(i + 1) % count].position;
    if (y < std::min(p.y, q.y) || y > std::max(p.y, q.y)) continue;
    const float x0 = p.y == q.y ? std::min(p.x, q.x) : p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x);
    const float x1 = p.y == q.y ? std::max(p.x, q.x) : x0;
    span.from = std::min(span.from, x0);
    span.to = std::max(span.to, x1);
  }
  return span;
}

int Floor(float v) {
  return static_cast<int>(std::floor(v));
}

}  // namespace

// One band of a polygon: the rows between two corners, where both sides are straight.
struct SolidPolygonBatch::Band {
  float top, bottom;  // output pixels
  Span upper, lower;  // the polygon's span at the top and at the bottom
  SDL_Rect inner;     // the pixels of the largest upright rectangle inside
  bool filled;        // drawn as rectangles

  // Where the side starting at `upperX` and ending at `lowerX` crosses pixel row `row`: at its centre, kept within
  // the band.
  float SideAt(float upperX, float lowerX, int row) const {
    const float y = std::clamp(static_cast<float>(row) + 0.5f, top, bottom);
    return bottom > top ? upperX + (lowerX - upperX) * (y - top) / (bottom - top) : upperX;
  }
};

SolidPolygonBatch::SolidPolygonBatch(SDL_Renderer* renderer) : renderer_(renderer), rects_(renderer) {}

void SolidPolygonBatch::Add(const SDL_Vertex* corners, int count, bool opaque) {
  const auto addWhole = [&] {
    if (count == 4)
      AddQuad(corners[0], corners[1], corners[2], corners[3]);
    else
      AddTriangle(corners[0], corners[1], corners[2]);
  };
  if (!opaque) return addWhole();

  // Bands between the corners' rows (sorted, each once).
  float rows[4];
  int levels = 0;
  for (int i = 0; i < count; ++i) {
    const float y = corners[i].position.y;
    int at = levels;
    while (at > 0 && rows[at - 1] > y) --at;
    if (at > 0 && rows[at - 1] == y) continue;
    std::copy_backward(rows + at, rows + levels, rows + levels + 1);
    rows[at] = y;
    ++levels;
  }
  Band bands[3];
  bool anyFilled = false;
  for (int b = 0; b + 1 < levels; ++b) {
    Band& band = bands[b];
    band.top = rows[b];
    band.bottom = rows[b + 1];
    band.upper = SpanAt(corners, count, band.top);
    band.lower = SpanAt(corners, count, band.bottom);
    const float left = std::max(band.upper.from, band.lower.from), right = std::min(band.upper.to, band.lower.to);
    band.inner = CoveredPixels({left, band.top, right - left, band.bottom - band.top});
    band.filled = band.inner.w >= kMinRectWidth && band.inner.h > 0 && band.inner.w * band.inner.h >= kMinRectPixels;
    anyFilled = anyFilled || band.filled;
  }
  if (!anyFilled) return addWhole();

  // The earlier polygons' triangles go first; this polygon's own may follow its rectangles.
  Flush();
  const SDL_Color color = corners[0].color;
  const auto at = [&](float x, float y) { return SDL_Vertex{{x, y}, color, {0, 0}}; };
  for (int b = 0; b + 1 < levels; ++b) {
    const Band& band = bands[b];
    if (!band.filled) {
      AddQuad(at(band.upper.from, band.top), at(band.upper.to, band.top), at(band.lower.to, band.bottom),
              at(band.lower.from, band.bottom));
      continue;
    }
    rects_.Queue(band.inner);
    const int left = band.inner.x, right = band.inner.x + band.inner.w;
    if (left - Floor(std::min(band.upper.from, band.lower.from)) <= kMaxStairColumns) {
      QueueStair(band, true);
    } else {
      // Overlapping the rectangle by a pixel column, so that no crack opens between them.
      const float edge = static_cast<float>(left + 1);
      AddQuad(at(band.upper.from, band.top), at(edge, band.top), at(edge, band.bottom),
              at(band.lower.from, band.bottom));
    }
    if (Floor(std::max(band.upper.to, band.lower.to)) - right <= kMaxStairColumns) {
      QueueStair(band, false);
    } else {
      const float edge = static_cast<float>(right - 1);
      AddQuad(at(edge, band.top), at(band.upper.to, band.top), at(band.lower.to, band.bottom), at(edge, band.bottom));
    }
  }
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  rects_.Fill();
}

void SolidPolygonBatch::QueueStair(const Band& band, bool leftSide) {
  const float upperX = leftSide ? band.upper.from : band.upper.to;
  const float lowerX = leftSide ? band.lower.from : band.lower.to;
  const int rowBegin = band.inner.y, rowEnd = band.inner.y + band.inner.h;
  // The columns beside the rectangle, [first, end), that some row covers.
  const int first = leftSide ? Floor(std::min(upperX, lowerX)) : band.inner.x + band.inner.w;
  const int end = leftSide ? band.inner.x : Floor(std::max(upperX, lowerX));
  if (first >= end) return;
  // The side is straight, so the rows that cover a column run from one row to the band's top or bottom. Walking
  // from the end of the band where the side covers least, each column is queued at the first row that covers it.
  const bool growsDown = leftSide ? lowerX < upperX : lowerX > upperX;
  int reached = leftSide ? end : first;  // the columns covered so far end (left) or begin (right) here
  for (int i = 0; i < rowEnd - rowBegin; ++i) {
    const int row = growsDown ? rowBegin + i : rowEnd - 1 - i;
    const int reach = std::clamp(Floor(band.SideAt(upperX, lowerX, row)), first, end);
    const int from = leftSide ? reach : reached, to = leftSide ? reached : reach;
    for (int column = from; column < to; ++column)
      rects_.Queue(growsDown ? SDL_Rect{column, row, 1, rowEnd - row}
                             : SDL_Rect{column, rowBegin, 1, row + 1 - rowBegin});
    reached = leftSide ? std::min(reached, reach) : std::max(reached, reach);
  }
}

void SolidPolygonBatch::Flush() {
  if (triangles_.empty()) return;
  SDL_RenderGeometry(renderer_, nullptr, triangles_.data(), static_cast<int>(triangles_.size()), nullptr, 0);
  triangles_.clear();
}

void SolidPolygonBatch::AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y);
  if (std::abs(area) < 1e-6f) return;
  triangles_.insert(triangles_.end(), {a, b, c});
}

void SolidPolygonBatch::AddQuad(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
  // Split along the b-d diagonal: split along a-c, SDL takes an upright rectangle for a rectangle fill of its own,
  // which the software renderer does far more slowly than the two triangles.
  AddTriangle(a, b, d);
  AddTriangle(b, c, d);
}

}  // namespace app
