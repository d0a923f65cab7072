#pragma once

namespace engine {

class World;

class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}
  void DispatchPointer();

 private:
  World& world_;
};

}  // namespace engine
