/*
 * Draws one picture in layers: bars and background first, then the scene, then the UI over it. One
 * letterbox, fitted anew on each call, places both scene and UI, so a resized output needs no
 * extra step.
 */
#include "app/render/frame_painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"

namespace app {
namespace {

// Clamped before scaling, so colours outside 0 to 1 cannot wrap around: 1.5 becomes 255, not a
// small byte.
Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

FramePainter::FramePainter(SDL_Renderer* renderer, const std::filesystem::path& assetRoot)
    : renderer_(renderer), rects_(renderer), scene_(renderer), ui_(renderer, assetRoot) {}

void FramePainter::Draw(engine::World& world, engine::Vec2 sceneShift) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Letterbox box = Letterbox::Fit(world.ScreenSize(), {static_cast<float>(width), static_cast<float>(height)});

  const engine::Vec2 min = box.offset;
  const engine::Vec2 max = box.offset + box.OutputSize();
  // The edges are rounded, not the size, so the rectangle ends where the rounded right and bottom
  // edges lie. With edges at 100.4 and 300.8 it spans 100 to 301, 201 wide; rounding the width of
  // 200.4 would lose a column.
  const SDL_Rect picture{static_cast<int>(std::lround(min.x)), static_cast<int>(std::lround(min.y)),
                         static_cast<int>(std::lround(max.x)) - static_cast<int>(std::lround(min.x)),
                         static_cast<int>(std::lround(max.y)) - static_cast<int>(std::lround(min.y))};
  const engine::Camera* camera = engine::Camera::Main(world);

  // The bars black and the picture the background colour. A picture that fills the output is cleared in one go,
  // whole rows being what the software renderer clears fastest.
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The background must replace what is there, not mix with it.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const bool bars = picture.x > 0 || picture.y > 0 || picture.x + picture.w < width || picture.y + picture.h < height;
  // Without a camera there is no background colour, so the whole output is cleared to black even
  // when no bars show.
  if (bars || !camera) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  if (camera) {
    const engine::Color background = camera->BackgroundColor();
    SDL_SetRenderDrawColor(renderer_, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
    if (bars)
      rects_.Fill(picture);
    else
      SDL_RenderClear(renderer_);
  }

  // Keeps scene and UI inside the picture; a shifted scene would otherwise spill onto the bars.
  SDL_RenderSetClipRect(renderer_, &picture);
  if (camera) scene_.Draw(world, *camera, box, sceneShift);
  ui_.Draw(world, box);
  // Lifted again so that later drawing on this renderer is not cut to the picture.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace app
