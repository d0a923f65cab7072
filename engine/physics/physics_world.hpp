#pragma once

namespace engine {

class World;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world) : world_(world) {}
  void Step();

 private:
  World& world_;
};

}  // namespace engine
