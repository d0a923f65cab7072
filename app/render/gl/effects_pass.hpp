#pragma once

#include <vector>

#include "app/render/gl/frame_view.hpp"
#include "app/render/gl/gl.hpp"
#include "app/render/gl/shader_program.hpp"
#include "app/render/scene_lighting.hpp"

namespace engine {
class World;
}

namespace app::gl {

// What glows and flies in the air of the scene, drawn after its surfaces with the depth test on and depth writes off:
//   lamp light  the haze a lamp's light makes in the air, seen from the side as a soft cone with a brighter core:
//               straight down from a room lamp to the floor, along a spot lamp's axis over its range; and a glowing
//               bulb at every lamp; in additive blending, in the lamp's colour;
//   particles   one glowing spark per live particle of every effect on a layer the camera draws (additive), its colour
//               fading out over the particle's life, at least a pixel and a half wide; the effects below the camera
//               move with the view and are drawn apart (DrawParticles with `withCamera`).
// Bulbs and particles are instanced quads, one draw per kind; the cones one draw. Keeps its buffers: a steady scene
// allocates nothing.
class EffectsPass {
 public:
  EffectsPass();
  ~EffectsPass();
  EffectsPass(const EffectsPass&) = delete;
  EffectsPass& operator=(const EffectsPass&) = delete;

  void DrawLampLight(const SceneLighting& lighting, const FrameView& view, FrameStats& stats);
  void DrawParticles(engine::World& world, const FrameView& view, bool withCamera, FrameStats& stats);

 private:
  struct HazeVertex {
    float position[3];
    float alongAcross[2];  // 0 at the lamp to 1 at the cone's end; -1 to 1 across the base
    float color[4];        // rgb, and the strength at the lamp
  };
  struct Speck {
    float position[4];  // xyz, and the world size (0: a fixed size in pixels)
    float color[4];
    float shape[4];  // smallest size in output pixels, radius of the hot core (0: all glow), unused, unused
  };

  void DrawSpecks(const FrameView& view, FrameStats& stats);

  ShaderProgram haze_;
  GLint hazeViewProjection_;
  ShaderProgram specks_;
  GLint specksViewProjection_, specksFocal_, specksPicture_;
  GLuint hazeArray_ = 0, hazeBuffer_ = 0, speckArray_ = 0, cornerBuffer_ = 0, speckBuffer_ = 0;
  size_t hazeCapacity_ = 0, speckCapacity_ = 0;  // elements the GPU buffers hold
  std::vector<HazeVertex> hazeVertices_;
  std::vector<Speck> speckData_;
};

}  // namespace app::gl
