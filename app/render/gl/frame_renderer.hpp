#pragma once

#include <filesystem>

#include "app/render/gl/effects_pass.hpp"
#include "app/render/gl/frame_view.hpp"
#include "app/render/gl/scene_pass.hpp"
#include "app/render/gl/ui_pass.hpp"
#include "engine/math/math.hpp"

namespace engine {
class World;
}

namespace app::gl {

// Draws whole pictures of the game into the current GL context's framebuffer, keeping what can be kept between
// pictures (geometry and instance buffers, textures of materials, texts and sprites). Made and used while that context
// is current, and destroyed before it.
//
// A picture: the output cleared to black, the game's screen letterboxed into it (Letterbox::Fit of the world's screen
// size) and cleared to the main camera's background colour; the main camera's view (ScenePass), the light in the air
// and the particles (EffectsPass), what moves with the camera; then the UI canvases (UiPass). With no main camera
// only the UI is drawn, over black. The world is only read.
class FrameRenderer {
 public:
  explicit FrameRenderer(const std::filesystem::path& assetRoot);

  // Draws one picture into an output of `outputSize` pixels; `sceneShift`, in game pixels, displaces the scene but
  // not the UI (a CameraNudge). Returns what it cost.
  FrameStats Draw(engine::World& world, engine::Vec2 outputSize, engine::Vec2 sceneShift = {0, 0});

  const ScenePass& Scene() const { return scene_; }
  const UiPass& Ui() const { return ui_; }

 private:
  ScenePass scene_;
  EffectsPass effects_;
  UiPass ui_;
};

}  // namespace app::gl
