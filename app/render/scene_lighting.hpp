#pragma once

#include <optional>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/render/lamp.hpp"

namespace engine {
class World;
}

namespace app {

// One enabled lamp as the renderer sees it this frame.
struct LampLight {
  engine::Lamp::Kind kind = engine::Lamp::Kind::Point;
  engine::Vec3 position{0, 0, 0};
  engine::Vec3 direction{0, 0, 1};  // unit, the lamp's forward axis
  engine::Vec3 color{1, 1, 1};      // the lamp's colour times its intensity
  float range = 10;
  float cosHalfAngle = 0;  // spot lamps: cosine of half the cone's opening
  // The room the lamp hangs in: the first enabled trigger box collider on the lamp's object or an ancestor that
  // holds the lamp's position. A point or directional lamp in a room lights that room, and nothing beyond its walls.
  std::optional<engine::Bounds> room;
};

// The lamps of one frame: the world's enabled lamps (engine::RenderSystem::Lamps) as the scene's shader lights with
// them, over a low moonlit ambient and a fixed key light from the upper left front that gives every face its shape.
// With every lamp off the scene is dim: that is what a dark room looks like.
//   point / directional lamp in a room   lights the room (faces just outside it too, the walls) evenly, a little
//                                        more near the lamp;
//   point lamp elsewhere                 fades out over its range;
//   directional lamp elsewhere           lights everything from its direction;
//   spot lamp                            lights its cone, fading out over the range.
class SceneLighting {
 public:
  // Reads the lamps of `world`. Keeps its storage from frame to frame.
  void Gather(engine::World& world);

  const std::vector<LampLight>& Lamps() const { return lamps_; }

 private:
  std::vector<LampLight> lamps_;
};

}  // namespace app
