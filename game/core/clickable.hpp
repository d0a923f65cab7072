#pragma once

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"

namespace Common {

// Marks a tappable object. On the frame the pointer goes down, every Clickable casts a ray from the main camera
// through the pointer; the one whose own collider is the nearest hit publishes it on the shared Clicked event.
class Clickable : public engine::Behaviour {
 public:
  // One subscriber list for all Clickables. Destroying any Clickable empties it (levels are replaced by reloading
  // the scene, and the next level's subscribers subscribe again as they are created).
  static inline engine::Event<const engine::RaycastHit&> Clicked;

  // Farthest a tap reaches, world units.
  static constexpr float kMaxTapDistance = 1000.0f;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override { Clicked.Clear(); }

 private:
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::Collider> _collider;
};

}  // namespace Common
