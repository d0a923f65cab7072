#include "engine/render/render_system.hpp"

#include <memory>
#include <unordered_map>

namespace engine {

RenderSystem& RenderSystem::Of(World& world) {
  // Kept beside the world until the world owns its render system. An entry never dangles: a world's components leave
  // their lists when the world destroys them, so a later world at the same address finds empty lists. Never freed,
  // so that a world destroyed during static destruction still finds its entry.
  static auto* const systems = new std::unordered_map<const World*, std::unique_ptr<RenderSystem>>();
  std::unique_ptr<RenderSystem>& system = (*systems)[&world];
  if (!system) system = std::make_unique<RenderSystem>();
  return *system;
}

}  // namespace engine
