#include "app/render/solid_polygon_batch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {
namespace {

// A band whose inner rectangle has fewer pixels than this, or is narrower, is left to the triangles: below it the
// extra calls cost more than the pixels they save.
constexpr int kMinRectPixels = 256;
constexpr int kMinRectWidth = 4;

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

}  // namespace

SolidPolygonBatch::SolidPolygonBatch(SDL_Renderer* renderer) : renderer_(renderer), rects_(renderer) {}

void SolidPolygonBatch::Add(const SDL_Vertex* corners, int count, bool opaque) {
  const auto addWhole = [&] {
    if (count == 4)
      AddQuad(corners[0], corners[1], corners[2], corners[3]);
    else
      AddTriangle(corners[0], corners[1], corners[2]);
  };
  if (!opaque) return addWhole();

  // Bands between the corners' rows (sorted, each once): in each, both sides of the polygon are straight.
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
  struct Band {
    Span top, bottom;
    SDL_Rect inner;
    bool filled;
  };
  Band bands[3];
  bool anyFilled = false;
  for (int b = 0; b + 1 < levels; ++b) {
    Band& band = bands[b];
    band.top = SpanAt(corners, count, rows[b]);
    band.bottom = SpanAt(corners, count, rows[b + 1]);
    const float left = std::max(band.top.from, band.bottom.from), right = std::min(band.top.to, band.bottom.to);
    band.inner = CoveredPixels({left, rows[b], right - left, rows[b + 1] - rows[b]});
    band.filled = band.inner.w >= kMinRectWidth && band.inner.h > 0 && band.inner.w * band.inner.h >= kMinRectPixels;
    anyFilled = anyFilled || band.filled;
  }
  if (!anyFilled) return addWhole();

  const SDL_Color color = corners[0].color;
  const auto at = [&](float x, float y) { return SDL_Vertex{{x, y}, color, {0, 0}}; };
  for (int b = 0; b + 1 < levels; ++b) {
    const Band& band = bands[b];
    const float top = rows[b], bottom = rows[b + 1];
    if (!band.filled) {
      AddQuad(at(band.top.from, top), at(band.top.to, top), at(band.bottom.to, bottom), at(band.bottom.from, bottom));
      continue;
    }
    Flush();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    rects_.Fill(band.inner);
    // The strips reach one pixel column into the rectangle, and are drawn only when they cover a pixel outside it.
    const float left = static_cast<float>(band.inner.x), right = static_cast<float>(band.inner.x + band.inner.w);
    if (std::floor(std::min(band.top.from, band.bottom.from)) < left)
      AddQuad(at(band.top.from, top), at(left + 1, top), at(left + 1, bottom), at(band.bottom.from, bottom));
    if (std::floor(std::max(band.top.to, band.bottom.to)) > right)
      AddQuad(at(right - 1, top), at(band.top.to, top), at(band.bottom.to, bottom), at(right - 1, bottom));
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
