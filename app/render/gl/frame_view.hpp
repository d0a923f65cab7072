#pragma once

#include "app/render/letterbox.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"

namespace app::gl {

// How this picture's camera maps the world onto the output, shared by the passes that draw the scene.
struct FrameView {
  engine::Mat4 viewProjection{1};  // world to GL clip space, the camera nudge included
  engine::Vec3 eye{0, 0, 0};
  engine::Vec3 right{1, 0, 0};  // the camera's axes in the world, for billboards
  engine::Vec3 up{0, 1, 0};
  engine::Vec3 forward{0, 0, 1};
  float focal = 1;                 // the projection's scale on y
  engine::Vec2 pictureSize{1, 1};  // output pixels of the game picture
  float outputPixelsPerGamePixel = 1;
  engine::LayerMask mask = 0;
  const engine::Transform* camera = nullptr;

  bool Sees(int layer) const { return engine::MaskHasLayer(mask, layer); }
  // Whether `t` hangs below the camera, so that it moves with the view (the mini-game panels).
  bool MovesWithCamera(const engine::Transform& t) const { return camera && &t != camera && t.IsChildOf(*camera); }
};

// Counts what one picture cost the GPU driver.
struct FrameStats {
  int drawCalls = 0;
};

}  // namespace app::gl
