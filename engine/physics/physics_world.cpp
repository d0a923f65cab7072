#include "engine/physics/physics_world.hpp"

namespace engine {

void PhysicsWorld::Step() {
  (void)world_;
}

}  // namespace engine
