#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "app/render/gl/frame_view.hpp"
#include "app/render/gl/gl.hpp"
#include "app/render/gl/primitive_geometry.hpp"
#include "app/render/gl/scene_shaders.hpp"
#include "app/render/gl/shader_program.hpp"
#include "app/render/gl/texture_store.hpp"
#include "app/render/scene_lighting.hpp"

namespace engine {
class TexturePainter;
class World;
}  // namespace engine

namespace app::gl {

// Draws every renderer of engine::RenderSystem::Renderers on a layer the camera draws, as its primitive shape with
// the depth test on and back faces culled (a quad shows both sides), lit per pixel: a low moonlit ambient, a fixed key
// light that gives faces their shape, and the enabled lamps (see SceneLighting for how each kind reaches).
//
// Materials: the base colour times "_Alpha" when the material has it; its image when it names one; on a surface a
// TexturePainter paints, the painted texels wipe the colour away (red 255 is clean glass), so a dusty mirror shows
// where it was rubbed. A material whose name contains "Highlight" pulses in brightness about 1.5 times a second, on
// unscaled time. Nothing at all is drawn of a renderer whose alpha is 0.
//
// The shapes' vertices and indices sit in GPU buffers from the start; each picture writes one instance record per
// renderer (its matrix, colour and light) into one buffer and draws them in batches: opaque ones grouped by shape and
// texture, one instanced draw each, then translucent ones back to front (consecutive ones of the same kind share a
// draw). Renderers below the camera in the hierarchy move with the view, as the mini-game panels do: they are
// drawn by DrawWithCamera, after the rest of the scene, over it.
//
// Opaque untextured batches are drawn without blending. The shader is built for the kinds of the picture's lamps, in
// order, each lamp's term written out, and kept for the next picture with lamps of those kinds.
//
// Keeps its buffers and programs from picture to picture: a steady scene allocates nothing.
class ScenePass {
 public:
  ScenePass();
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  // Gathers the lamps and renderers of this picture and draws those of the world.
  void Draw(engine::World& world, const FrameView& view, FrameStats& stats);
  // Draws the renderers that move with the camera, gathered by the last Draw, over a cleared depth buffer.
  void DrawWithCamera(FrameStats& stats);

  const SceneLighting& Lighting() const { return lighting_; }
  const TextureStore& Textures() const { return textures_; }

 private:
  struct Instance {
    float model[16];
    float color[4];
    float light[4];  // glow added to the light, brightness multiplier, unused, unused
  };
  // Batch order: world before camera, opaque before translucent, then by kind (opaque) or far to near.
  struct Item {
    bool withCamera;
    bool translucent;
    uint8_t shape;
    uint8_t textureMode;  // 0 none, 1 material image, 2 painted clean mask
    GLuint texture;
    float depth;
    uint32_t instance;
  };

  void Gather(engine::World& world, const FrameView& view);
  void FindPaintedSurfaces(engine::World& world);
  void Upload();
  void UploadLamps(const FrameView& view);
  void DrawRange(std::vector<Item>::const_iterator first, std::vector<Item>::const_iterator last, FrameStats& stats);
  void PointInstancesAt(size_t first);

  // The scene's program for one sequence of lamp terms, with the places of its uniforms.
  struct LitProgram {
    explicit LitProgram(std::span<const LampTerm> terms);
    ShaderProgram program;
    GLint viewProjection, lampPosition, lampDirection, lampColor, roomMin, roomMax, textureMode;
  };

  // Programs by the terms of their lamps, each built the first time a picture's lamps need it.
  std::vector<std::pair<uint64_t, std::unique_ptr<LitProgram>>> programs_;
  LitProgram* program_ = nullptr;  // the one of the current picture
  PrimitiveGeometry geometry_;
  GLuint vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;  // instances the GPU buffer holds

  SceneLighting lighting_;
  TextureStore textures_;
  std::vector<Item> items_;
  std::vector<Instance> instances_;  // in gathering order
  std::vector<Instance> ordered_;    // in drawing order, as uploaded
  // Surfaces that a painter paints this picture, with the texture it paints into.
  std::vector<std::pair<const engine::Transform*, const engine::RenderTexture*>> painted_;
};

}  // namespace app::gl
