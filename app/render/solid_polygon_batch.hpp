#pragma once

#include <vector>

#include <SDL2/SDL_render.h>

#include "app/render/rect_filler.hpp"

namespace app {

// Draws convex polygons of one colour each into an SDL renderer, in the order they are added, as cheaply as the
// software renderer allows. Its triangle fill visits every pixel of a triangle's bounding box, twice the triangle's
// area and more, and sets each triangle up at about the cost of a few hundred pixels; a RectFiller writes only the
// pixels it fills. So an opaque polygon of some size is cut into horizontal bands at its corners, and each band into
// the upright rectangle inside it and the pixel columns its slanted sides add, all of them rectangles of one
// RectFiller call. Every other triangle (translucent and small polygons, bands too thin for a rectangle, sides too
// slanted for columns) waits for one SDL_RenderGeometry call, sent before the next rectangles and at Flush, so that
// the order holds.
//
// A pixel row of a band covers the columns from the floor of its left side to the floor of its right side, both taken
// at the row's centre: an upright rectangle covers the pixels SDL's triangle fill would (CoveredPixels).
//
// Keeps its buffers from call to call: a steady scene allocates nothing.
class SolidPolygonBatch {
 public:
  // Draws into `renderer`, which must outlive the batch.
  explicit SolidPolygonBatch(SDL_Renderer* renderer);

  // Adds a convex polygon of `count` [3, 4] corners in order around its edge, output pixels, all of the colour of the
  // first. `opaque` says the colour's alpha is 255 and the renderer's draw blend mode is SDL_BLENDMODE_NONE, so that
  // pieces may overlap; other polygons are drawn as the triangles they are. Changes the renderer's draw colour.
  void Add(const SDL_Vertex* corners, int count, bool opaque);
  // Sends the triangles added since the last rectangle; call it before changing the blend mode and after the last
  // polygon.
  void Flush();

 private:
  struct Band;
  // Queues the columns a band's left or right side adds to its rectangle, one rectangle each.
  void QueueStair(const Band& band, bool leftSide);
  void AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
  // The quad a, b, c, d as two triangles.
  void AddQuad(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d);

  SDL_Renderer* renderer_;
  RectFiller rects_;
  std::vector<SDL_Vertex> triangles_;
};

}  // namespace app
