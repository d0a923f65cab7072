#pragma once

#include <filesystem>

#include <SDL2/SDL_render.h>

#include "app/render/rect_filler.hpp"
#include "app/render/scene_painter.hpp"
#include "app/render/ui_painter.hpp"
#include "engine/math/math.hpp"

namespace engine {
class World;
}

namespace app {

// Paints whole pictures of the game into one SDL renderer, keeping what can be kept between pictures (text and
// sprite textures, geometry buffers). The renderer must outlive the painter. DrawFrame and SaveScreenshot make a
// painter per call; the window keeps one for its life.
//
// A picture: the output cleared to black, the game's screen letterboxed into it (Letterbox::Fit of the world's
// screen size) and cleared to the main camera's background colour, the main camera's view (ScenePainter), then the
// UI canvases (UiPainter). With no main camera only the UI is drawn, over black. The world is only read.
class FramePainter {
 public:
  FramePainter(SDL_Renderer* renderer, const std::filesystem::path& assetRoot);

  // Draws one picture; `sceneShift`, in game pixels, displaces the scene but not the UI (a CameraNudge). The
  // drawing is queued on the renderer: present or flush it to see it.
  void Draw(engine::World& world, engine::Vec2 sceneShift = {0, 0});

 private:
  SDL_Renderer* renderer_;
  RectFiller rects_;
  ScenePainter scene_;
  UiPainter ui_;
};

}  // namespace app
