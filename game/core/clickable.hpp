#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"

namespace Common {

// Marks a tappable object. On the frame the pointer goes down, a ray is cast from the main camera through the pointer
// (once for all Clickables: the first one to update that frame casts it); the one whose own collider is the nearest
// hit publishes it on the shared Clicked event.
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
  void OnDestroy() override;

 private:
  // The ray of the current tap, shared by every Clickable of the world.
  struct TapHit {
    const engine::World* world = nullptr;  // null: nothing cast yet
    uint64_t frame = 0;
    std::optional<engine::RaycastHit> hit;
  };
  const std::optional<engine::RaycastHit>& TapHitThisFrame();
  static TapHit _tapHit;

  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::Collider> _collider;
};

}  // namespace Common
