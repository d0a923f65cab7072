#pragma once

#include <vector>

#include <SDL2/SDL_render.h>

namespace app {

// The pixels SDL's software triangle fill covers of the upright rectangle `rect` (output pixels): those whose top-left
// corner lies inside it, edges included at the top and left. Rectangles sharing an edge share no pixel and leave none
// out between them.
SDL_Rect CoveredPixels(const SDL_FRect& rect);

// Fills upright rectangles of one colour as columns narrower than 16 pixels, all of them in one SDL_RenderFillRects
// call. SDL's software fill writes a row of 16 pixels or more with streaming stores, which on a row that does not
// cover whole cache lines run several times slower than the triangle fill; a narrower row is written with plain
// stores at about a quarter of the triangle fill's cost per pixel. Other renderers fill the columns as fast as the
// rectangle. Rectangles are clipped to the renderer's clip rect as they are queued.
//
// Keeps its buffer from call to call: a steady scene allocates nothing.
class RectFiller {
 public:
  // Fills into `renderer`, which must outlive the filler.
  explicit RectFiller(SDL_Renderer* renderer);

  // Queues `rect` (output pixels); nothing when it is empty or outside the clip rect.
  void Queue(const SDL_Rect& rect);
  // Fills what is queued in the renderer's draw colour and blend mode, and empties the queue.
  void Fill();
  // Queues `rect` and fills the queue.
  void Fill(const SDL_Rect& rect) {
    Queue(rect);
    Fill();
  }

 private:
  SDL_Renderer* renderer_;
  std::vector<SDL_Rect> columns_;
};

}  // namespace app
