#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>

#include "app/render/light_cone.hpp"

namespace app {
namespace {

// A software renderer into its own ARGB8888 surface, cleared to black, clipped to the whole of it as the painters
// clip to the picture.
class Canvas {
 public:
  Canvas(int width, int height)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)) {
    const SDL_Rect all{0, 0, width, height};
    SDL_RenderSetClipRect(renderer_, &all);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  ~Canvas() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Cone(engine::Vec2 apex, engine::Vec2 base0, engine::Vec2 base1, float strip = 2) {
    FillLightCone(renderer_, apex, base0, base1, {255, 200, 100, 255}, 0.5f, 0.1f, strip);
    SDL_RenderFlush(renderer_);
  }
  // 0xRRGGBB of a pixel.
  Uint32 At(int x, int y) const {
    return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] & 0xFFFFFF;
  }
  int LitPixels() const {
    int lit = 0;
    for (int y = 0; y < surface_->h; ++y)
      for (int x = 0; x < surface_->w; ++x) lit += At(x, y) != 0;
    return lit;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// A lamp far from the camera projects a cone a billion pixels off, or one reaching a billion pixels across the
// picture: each is drawn in the time of one screen (the strips' float step is never lost on a huge coordinate), and
// only what lies on the canvas lights it.
TEST(LightCone, FarOffOrHugeConesDrawOnlyTheirPartOnTheCanvas) {
  constexpr float kFar = 1e9f;
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    engine::Vec2 apex, base0, base1;
    engine::Vec2 lit;  // a pixel that must be lit, or (-1, -1) for a canvas left dark
  };
  const Case cases[] = {
      {"a billion pixels to the right", {kFar, 100}, {kFar - 50, 300}, {kFar + 50, 300}, {-1, -1}},
      {"a billion pixels above", {100, -kFar}, {50, -kFar + 200}, {150, -kFar + 200}, {-1, -1}},
      {"from the canvas a billion pixels down", {100, 10}, {-kFar, kFar}, {kFar, kFar}, {100, 150}},
      {"from the canvas a billion pixels sideways", {20, 100}, {kFar, -kFar}, {kFar, kFar}, {150, 100}},
      {"past the range where its length is finite", {1e30f, 100}, {-1e30f, 300}, {0, 300}, {-1, -1}},
      {"with a corner that is not a number", {100, 10}, {nan, 150}, {150, 150}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(200, 200);
    canvas.Cone(c.apex, c.base0, c.base1);
    if (c.lit.x < 0) {
      EXPECT_EQ(canvas.LitPixels(), 0);
    } else {
      EXPECT_NE(canvas.At(static_cast<int>(c.lit.x), static_cast<int>(c.lit.y)), 0u);
    }
  }
}

// Clipping changes no pixel: a cone that starts above the canvas shows exactly the part of it that a taller canvas
// shows of the same cone, its strips in the same places.
TEST(LightCone, AConePartlyOffTheCanvasLooksAsTheSamePartDrawnWhole) {
  constexpr float kShift = 99;  // a whole number of 3-pixel strips
  Canvas clipped(200, 200);
  clipped.Cone({100, -61.3f}, {30, 150}, {170, 150}, 3);
  Canvas whole(200, 300);
  whole.Cone({100, -61.3f + kShift}, {30, 150 + kShift}, {170, 150 + kShift}, 3);
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) differing += clipped.At(x, y) != whole.At(x, y + static_cast<int>(kShift));
  EXPECT_EQ(differing, 0);
  EXPECT_GT(clipped.LitPixels(), 5000);
}

}  // namespace
}  // namespace app
