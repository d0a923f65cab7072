#include "app/render/rect_filler.hpp"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Widest column SDL's software fill writes with plain stores.
constexpr int kColumnPixels = 15;

}  // namespace

SDL_Rect CoveredPixels(const SDL_FRect& rect) {
  const int x = static_cast<int>(std::floor(rect.x)), y = static_cast<int>(std::floor(rect.y));
  return {x, y, static_cast<int>(std::floor(rect.x + rect.w)) - x, static_cast<int>(std::floor(rect.y + rect.h)) - y};
}

RectFiller::RectFiller(SDL_Renderer* renderer) : renderer_(renderer) {}

void RectFiller::Queue(const SDL_Rect& unclipped) {
  // Columns wholly outside the clip rect would only cost their share of the call.
  SDL_Rect rect = unclipped;
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (!SDL_IntersectRect(&unclipped, &clip, &rect)) return;
  }
  if (rect.w <= 0 || rect.h <= 0) return;
  for (int x = rect.x; x < rect.x + rect.w; x += kColumnPixels)
    columns_.push_back({x, rect.y, std::min(kColumnPixels, rect.x + rect.w - x), rect.h});
}

void RectFiller::Fill() {
  if (columns_.empty()) return;
  SDL_RenderFillRects(renderer_, columns_.data(), static_cast<int>(columns_.size()));
  columns_.clear();
}

}  // namespace app
