/*
 * Binds each navigation component class to the string name it is looked up by, in the one registry
 * that TypeRegistry::Global() returns.
 */
#include "engine/nav/nav_registration.hpp"

#include "engine/assets/type_registry.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_surface_markers.hpp"

namespace engine {

void RegisterNavigationComponents() {
  TypeRegistry& registry = TypeRegistry::Global();
  registry.Register<NavAgent>("NavAgent");
  registry.Register<NavSurface>("NavSurface");
  registry.Register<NavWalkable>("NavWalkable");
  registry.Register<NavObstacle>("NavObstacle");
}

}  // namespace engine
