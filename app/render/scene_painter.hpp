#pragma once

#include <cstdint>
#include <vector>

#include <SDL2/SDL_render.h>

#include "app/render/letterbox.hpp"
#include "app/render/scene_lighting.hpp"
#include "app/render/solid_polygon_batch.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Camera;
class Renderer;
class World;
}  // namespace engine

namespace app {

struct PrimitiveMesh;
struct MeshFace;

// Draws what a camera sees of the world: every renderer in engine::RenderSystem::Renderers on a layer the camera
// draws, as its primitive shape in its material's base colour (times "_Alpha" when the material has it), lit by
// SceneLighting; then the light of the enabled lamps (a soft cone under each room lamp and along each spot lamp,
// with a glowing bulb, in additive blending), then the particles. A renderer whose material name contains "Highlight"
// pulses in brightness (about 1.5 times a second, on unscaled time, so a still picture is the same for the same frame).
//
// Renderers and particle effects below the camera's object in the hierarchy move with the view, as the mini-game
// panels do: they are the screen's own and are drawn after everything else, lamp light included, in the same way.
//
// Faces are filled in painter's order: every front face (large flat ones split into tiles about a world unit wide)
// sorted back to front by its distance from the camera, each in one colour, lit at its centre, through a
// SolidPolygonBatch. A face that reaches behind the camera's near plane is left out. Opaque faces are drawn without
// blending, which the software renderer fills much faster.
//
// Keeps its buffers from frame to frame: a steady scene allocates nothing.
class ScenePainter {
 public:
  // Draws into `renderer`, which must outlive the painter.
  explicit ScenePainter(SDL_Renderer* renderer);

  // Draws into the game picture of `box` (the caller has cleared it and set the clip rect), displaced by `shift`
  // game pixels (a camera nudge).
  void Draw(engine::World& world, const engine::Camera& camera, const Letterbox& box, engine::Vec2 shift);

 private:
  struct Face {
    float depth;  // squared distance of the centre from the camera
    uint32_t first;
    uint8_t count;
    bool translucent;
    bool withCamera;
  };
  struct Surface;
  struct Projection;

  void AddFace(const PrimitiveMesh& mesh, const MeshFace& face, const Surface& surface, const Projection& projection);
  // One polygon of 3 or 4 world points, with their clip-space images, facing along `normal`; false when it reaches
  // behind the near plane or lies wholly off the picture.
  bool AddPolygon(const engine::Vec3* points, const engine::Vec4* clip, int count, const engine::Vec3& normal,
                  const Surface& surface, const Projection& projection);
  void DrawFaces(std::vector<Face>::const_iterator first, std::vector<Face>::const_iterator last);
  void DrawLampLight(const Projection& projection);
  // The particles of the effects that move with the camera, or of the others.
  void DrawParticles(engine::World& world, const Projection& projection, bool withCamera);

  SDL_Renderer* renderer_;
  SceneLighting lighting_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<Face> faces_;
  SolidPolygonBatch batch_;
};

}  // namespace app
