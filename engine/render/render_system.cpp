/*
 * Finds a world's render system by asking the world for it.
 */
#include "engine/render/render_system.hpp"

#include "engine/core/world.hpp"

namespace engine {

RenderSystem& RenderSystem::Of(World& world) {
  return world.Render();
}

}  // namespace engine
