/*
 * Draws convex polygons through a SolidPolygonBatch into an in-memory picture and reads the pixels
 * back, checking that the fill has no holes or overflow, that later shapes cover earlier ones and
 * that a translucent shape is blended once per pixel. Each test sets the blend mode on a black
 * Canvas, gives its renderer to a batch, adds polygons and flushes the batch before looking at a
 * pixel. For the coverage test, the expected result comes from geometry alone, independently of
 * the drawing code.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/render/solid_polygon_batch.hpp"

namespace app {
namespace {

constexpr int kSize = 200;

// A software renderer into its own ARGB8888 surface, cleared to black, with a clip rect as the painters set one.
class Canvas {
 public:
  Canvas()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)) {
    const SDL_Rect all{0, 0, kSize, kSize};
    SDL_RenderSetClipRect(renderer_, &all);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  ~Canvas() {
    // The renderer draws into the surface, so it has to be destroyed first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }
  // 0xRRGGBB of a pixel, after the renderer has carried out what it was given.
  Uint32 At(int x, int y) {
    SDL_RenderFlush(renderer_);
    // The pitch counts bytes and a pixel takes four, so with a pitch of 800 row 2 starts at index
    // 400. The mask drops alpha, which makes a pixel still at the clear colour read as 0.
    return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] & 0xFFFFFF;
  }

 private:
  // Stays declared before the renderer: members are initialised in declaration order, and the
  // renderer is created from this surface.
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

std::vector<SDL_Vertex> Polygon(std::initializer_list<SDL_FPoint> corners, SDL_Color color) {
  std::vector<SDL_Vertex> vertices;
  for (const SDL_FPoint& p : corners) vertices.push_back({p, color, {0, 0}});
  return vertices;
}

// How far the centre of pixel (x, y) lies inside a convex polygon: negative outside.
float DepthInside(const std::vector<SDL_Vertex>& polygon, int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  // Twice the signed area; its sign tells which way round the corners are listed, so a polygon may
  // be given in either direction.
  float area = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const SDL_FPoint a = polygon[i].position, b = polygon[(i + 1) % polygon.size()].position;
    area += a.x * b.y - b.x * a.y;
  }
  float depth = 1e9f;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const SDL_FPoint a = polygon[i].position, b = polygon[(i + 1) % polygon.size()].position;
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const float cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    // The cross product over the edge length is the distance to that edge's line, and the nearest
    // edge decides. For the small quad, pixel (90, 95) has its centre 0.3 right of the left edge
    // at 90.2, so its depth is 0.3; pixel (88, 95) gets -1.7.
    depth = std::min(depth, (area > 0 ? cross : -cross) / length);
  }
  return depth;
}

TEST(RenderPolygonBatch, OpaquePolygonsCoverTheirInsideWithoutCracksOrSpill) {
  const SDL_Color white{255, 255, 255, 255};
  struct Case {
    std::string name;
    std::vector<SDL_Vertex> polygon;
  };
  const Case cases[] = {
      {"upright rectangle between pixels",
       Polygon({{20.3f, 30.7f}, {150.6f, 30.7f}, {150.6f, 120.2f}, {20.3f, 120.2f}}, white)},
      {"wall tile in perspective", Polygon({{30.2f, 20.5f}, {170.4f, 20.5f}, {174.9f, 90.3f}, {26.6f, 90.3f}}, white)},
      {"floor seen from above, sides too slanted for columns",
       Polygon({{60.5f, 40.2f}, {140.1f, 40.2f}, {190.7f, 110.6f}, {10.3f, 110.6f}}, white)},
      {"leaning parallelogram", Polygon({{40.5f, 10.5f}, {160.5f, 14.5f}, {150.5f, 180.5f}, {30.5f, 176.5f}}, white)},
      {"turned square", Polygon({{100.2f, 5.7f}, {190.4f, 60.1f}, {135.9f, 150.3f}, {45.6f, 95.8f}}, white)},
      {"triangle", Polygon({{10.5f, 190.2f}, {100.3f, 10.8f}, {185.1f, 170.4f}}, white)},
      {"small quad", Polygon({{90.2f, 90.2f}, {99.7f, 90.2f}, {99.7f, 99.9f}, {90.2f, 99.9f}}, white)},
      {"tall sliver", Polygon({{98.3f, 5.2f}, {103.1f, 5.2f}, {108.9f, 195.6f}, {104.2f, 195.6f}}, white)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    SDL_SetRenderDrawBlendMode(canvas.Renderer(), SDL_BLENDMODE_NONE);
    SolidPolygonBatch batch(canvas.Renderer());
    batch.Add(c.polygon.data(), static_cast<int>(c.polygon.size()), true);
    // At() flushes the renderer but not the batch, so this has to come before any pixel is read.
    batch.Flush();
    int cracks = 0, spills = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float depth = DepthInside(c.polygon, x, y);
        const bool covered = canvas.At(x, y) != 0;
        // Pixels within 1.5 of an edge may go either way, which leaves rounding at the border
        // untested. The tall sliver is about 4.8 pixels wide, so only a strip of about 1.8 is
        // checked for cracks.
        cracks += depth > 1.5f && !covered;
        spills += depth < -1.5f && covered;
      }
    EXPECT_EQ(cracks, 0) << "pixels well inside left empty";
    EXPECT_EQ(spills, 0) << "pixels well outside filled";
  }
}

TEST(RenderPolygonBatch, LaterPolygonsCoverEarlierOnesWhicheverWayEachIsDrawn) {
  Canvas canvas;
  SDL_SetRenderDrawBlendMode(canvas.Renderer(), SDL_BLENDMODE_NONE);
  SolidPolygonBatch batch(canvas.Renderer());
  // A large red quad (rectangles), a small blue triangle on it (triangles), a large green quad over the triangle's
  // right half (rectangles again).
  const auto red = Polygon({{10, 10}, {190, 10}, {190, 190}, {10, 190}}, {255, 0, 0, 255});
  const auto blue = Polygon({{60, 60}, {80, 60}, {70, 75}}, {0, 0, 255, 255});
  const auto green = Polygon({{70, 20}, {180, 20}, {180, 180}, {70, 180}}, {0, 255, 0, 255});
  for (const auto* polygon : {&red, &blue, &green}) batch.Add(polygon->data(), static_cast<int>(polygon->size()), true);
  batch.Flush();
  // The four points lie on red alone, on blue left of the green quad's edge at x = 70, on blue
  // under green, and on red under green.
  EXPECT_EQ(canvas.At(30, 100), 0xFF0000u);
  EXPECT_EQ(canvas.At(65, 62), 0x0000FFu);
  EXPECT_EQ(canvas.At(75, 62), 0x00FF00u);
  EXPECT_EQ(canvas.At(150, 100), 0x00FF00u);
}

TEST(RenderPolygonBatch, TranslucentPolygonBlendsEachPixelOnce) {
  Canvas canvas;
  SDL_SetRenderDrawBlendMode(canvas.Renderer(), SDL_BLENDMODE_BLEND);
  SolidPolygonBatch batch(canvas.Renderer());
  const auto glass =
      Polygon({{20.5f, 20.5f}, {170.5f, 25.5f}, {180.5f, 160.5f}, {15.5f, 150.5f}}, {255, 255, 255, 128});
  batch.Add(glass.data(), static_cast<int>(glass.size()), false);
  batch.Flush();
  // Half-transparent white over black gives a mid grey, and a second blend would lighten it to
  // about three quarters of white, so any overlap between the pieces of the fill shows as a
  // different value.
  const Uint32 once = canvas.At(100, 90);
  EXPECT_NE(once, 0u);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Uint32 pixel = canvas.At(x, y);
      ASSERT_TRUE(pixel == 0 || pixel == once) << x << "," << y << " is blended twice";
    }
}

}  // namespace
}  // namespace app
