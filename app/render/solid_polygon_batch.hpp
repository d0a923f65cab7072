#pragma once

#include <vector>

#include <SDL2/SDL_render.h>

#include "app/render/rect_filler.hpp"

namespace app {

// Draws convex polygons of one colour each into an SDL renderer, in the order they are added, as cheaply as the
// software renderer allows. Its triangle fill visits every pixel of a triangle's bounding box, twice the triangle's
// area and more, where a RectFiller writes only the pixels it fills; so an opaque polygon of some size is cut into
// horizontal bands at its corners, each band into the upright rectangle inside it (a RectFiller fill) and the slanted
// strips left and right of it (triangles, overlapping the rectangle by a pixel column so that no crack opens between
// them). Every other triangle waits for one SDL_RenderGeometry call, sent before the next rectangle and at Flush, so
// that the order holds.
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
  void AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
  // The quad a, b, c, d as two triangles.
  void AddQuad(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d);

  SDL_Renderer* renderer_;
  RectFiller rects_;
  std::vector<SDL_Vertex> triangles_;
};

}  // namespace app
