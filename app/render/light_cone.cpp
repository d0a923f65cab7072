#include "app/render/light_cone.hpp"

#include <algorithm>
#include <cmath>

namespace app {

void FillLightCone(SDL_Renderer* renderer, engine::Vec2 apex, engine::Vec2 base0, engine::Vec2 base1, SDL_Color color,
                   float apexAlpha, float baseAlpha, float stripPixels) {
  const engine::Vec2 axis = (base0 + base1) * 0.5f - apex;
  const float length = glm::length(axis);
  if (length < 1 || stripPixels <= 0) return;
  // Strips run across the axis: rows for a cone that points more up or down than sideways, columns otherwise. In
  // (along, across) coordinates the strips are always rows.
  const bool rows = std::abs(axis.y) >= std::abs(axis.x);
  const auto flip = [rows](engine::Vec2 p) { return rows ? p : engine::Vec2(p.y, p.x); };
  const engine::Vec2 corners[3] = {flip(apex), flip(base0), flip(base1)};
  const engine::Vec2 unitAxis = flip(axis / length);

  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
  const float first = std::min({corners[0].y, corners[1].y, corners[2].y});
  const float last = std::max({corners[0].y, corners[1].y, corners[2].y});
  for (float y = std::floor(first); y < last; y += stripPixels) {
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
    const float t =
        std::clamp(glm::dot(engine::Vec2((from + to) * 0.5f, middle) - corners[0], unitAxis) / length, 0.0f, 1.0f);
    const float alpha = apexAlpha + (baseAlpha - apexAlpha) * t;
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b,
                           static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
    const SDL_FRect strip =
        rows ? SDL_FRect{from, y, to - from, stripPixels} : SDL_FRect{y, from, stripPixels, to - from};
    SDL_RenderFillRectF(renderer, &strip);
  }
}

}  // namespace app
