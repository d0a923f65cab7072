#include "app/render/light_cone.hpp"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// What may be drawn on: the renderer's clip rect when one is set, else its whole viewport.
SDL_FRect DrawableArea(SDL_Renderer* renderer) {
  SDL_Rect area{};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_RenderGetClipRect(renderer, &area);
  } else {
    SDL_RenderGetViewport(renderer, &area);
  }
  return SDL_FRect{static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
                   static_cast<float>(area.h)};
}

bool IsFinite(engine::Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void FillLightCone(SDL_Renderer* renderer, engine::Vec2 apex, engine::Vec2 base0, engine::Vec2 base1, SDL_Color color,
                   float apexAlpha, float baseAlpha, float stripPixels) {
  if (!IsFinite(apex) || !IsFinite(base0) || !IsFinite(base1) || !(stripPixels > 0)) return;
  const engine::Vec2 axis = (base0 + base1) * 0.5f - apex;
  const float length = glm::length(axis);
  if (!(length >= 1) || !std::isfinite(length)) return;
  // Strips run across the axis: rows for a cone that points more up or down than sideways, columns otherwise. In
  // (along, across) coordinates the strips are always rows.
  const bool rows = std::abs(axis.y) >= std::abs(axis.x);
  const auto flip = [rows](engine::Vec2 p) { return rows ? p : engine::Vec2(p.y, p.x); };
  const engine::Vec2 corners[3] = {flip(apex), flip(base0), flip(base1)};
  const engine::Vec2 unitAxis = flip(axis / length);

  // Only the strips that cross the drawable area are visited, so a cone reaching far off screen (a lamp a million
  // units away) costs no more than one that fills the screen, and every strip's position is computed from its index:
  // a step added to a huge coordinate would be lost and the loop never end.
  const SDL_FRect area = DrawableArea(renderer);
  const float areaFirst = rows ? area.y : area.x;
  const float areaLast = areaFirst + (rows ? area.h : area.w);
  const float acrossFirst = rows ? area.x : area.y;
  const float acrossLast = acrossFirst + (rows ? area.w : area.h);
  // Strips keep the places they have when the whole cone is drawn (from the whole pixel at or above its top), so a
  // cone partly off screen looks as it would unclipped; the first one drawn is the one the area's edge falls in.
  double first = std::floor(std::min({corners[0].y, corners[1].y, corners[2].y}));
  if (first < areaFirst) first += std::floor((areaFirst - first) / stripPixels) * stripPixels;
  const double last = std::min(std::max({corners[0].y, corners[1].y, corners[2].y}), areaLast);
  if (!(first < last)) return;
  const int strips = static_cast<int>(std::ceil((last - first) / stripPixels));

  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
  for (int strip = 0; strip < strips; ++strip) {
    const float y = static_cast<float>(first + strip * static_cast<double>(stripPixels));
    const float middle = y + stripPixels * 0.5f;
    float from = 0, to = 0;
    bool crossed = false;
    for (int e = 0; e < 3; ++e) {
      const engine::Vec2 p = corners[e], q = corners[(e + 1) % 3];
      if (p.y == q.y || (p.y - middle) * (q.y - middle) > 0) continue;
      const float x = p.x + (middle - p.y) / (q.y - p.y) * (q.x - p.x);
      from = crossed ? std::min(from, x) : x;
      to = crossed ? std::max(to, x) : x;
      crossed = true;
    }
    if (!crossed || to - from < 0.5f) continue;
    // The fade follows the whole strip; only what lies on the drawable area is filled.
    const float t =
        std::clamp(glm::dot(engine::Vec2((from + to) * 0.5f, middle) - corners[0], unitAxis) / length, 0.0f, 1.0f);
    from = std::max(from, acrossFirst);
    to = std::min(to, acrossLast);
    if (!(from < to)) continue;
    const float alpha = apexAlpha + (baseAlpha - apexAlpha) * t;
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b,
                           static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
    const SDL_FRect rect =
        rows ? SDL_FRect{from, y, to - from, stripPixels} : SDL_FRect{y, from, stripPixels, to - from};
    SDL_RenderFillRectF(renderer, &rect);
  }
}

}  // namespace app
