#include "game/core/clickable.hpp"

#include "game/core/constants.hpp"

namespace Common {

void Clickable::Awake() {
  _camera = engine::Camera::Main(world());
  _collider = gameObject().GetComponent<engine::Collider>();
}

void Clickable::Update() {
  if (!world().Pointer().PointerDown()) return;
  // A level file may list its camera after its tappable objects: take the main camera once it exists.
  if (!_camera) _camera = engine::Camera::Main(world());
  if (!_camera) return;
  const engine::Ray ray = _camera->ScreenPointToRay(world().Pointer().PointerPosition());
  const engine::LayerMask ignored =
      world().Layers().GetMask({GameNames::kGhostObstacleLayer, GameNames::kIgnoreRaycastLayer});
  const auto hit = world().Physics().Raycast(ray, kMaxTapDistance, engine::kAllLayers & ~ignored);
  if (hit && _collider && hit->collider == _collider.Get() && !Clicked.Empty()) Clicked.Raise(*hit);
}

}  // namespace Common
