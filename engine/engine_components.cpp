/*
 * Calls the five subsystems' registration functions one after another; it holds no state, so
 * repeat calls rely on those functions tolerating them.
 */
#include "engine/engine_components.hpp"

#include "engine/anim/animation_registration.hpp"
#include "engine/nav/nav_registration.hpp"
#include "engine/physics/physics_registration.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/ui/ui_registration.hpp"

namespace engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterAnimationComponents();
  RegisterNavigationComponents();
  RegisterUiComponents();
}

}  // namespace engine
