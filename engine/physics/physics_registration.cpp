/*
 * Adds the two collider classes and the body class to the process-wide type registry, each under
 * its own class name.
 */
#include "engine/physics/physics_registration.hpp"

#include "engine/assets/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

void RegisterPhysicsComponents() {
  TypeRegistry& registry = TypeRegistry::Global();
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<Rigidbody>("Rigidbody");
}

}  // namespace engine
