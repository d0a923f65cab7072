#include "game/core/clickable.hpp"

#include "game/core/constants.hpp"

namespace Common {

Clickable::TapHit Clickable::_tapHit;

void Clickable::Awake() {
  // A Clickable of a new world never reads a ray cast in another one.
  if (_tapHit.world != &world()) _tapHit = TapHit{};
  _camera = engine::Camera::Main(world());
  _collider = gameObject().GetComponent<engine::Collider>();
}

void Clickable::OnDestroy() {
  Clicked.Clear();
  _tapHit = TapHit{};
}

void Clickable::Update() {
  if (!world().Pointer().PointerDown()) return;
  // A level file may list its camera after its tappable objects: take the main camera once it exists.
  if (!_camera) _camera = engine::Camera::Main(world());
  if (!_camera) return;
  const std::optional<engine::RaycastHit>& hit = TapHitThisFrame();
  if (hit && _collider && hit->collider == _collider.Get() && !Clicked.Empty()) Clicked.Raise(*hit);
}

const std::optional<engine::RaycastHit>& Clickable::TapHitThisFrame() {
  const uint64_t frame = world().Time().FrameCount();
  if (_tapHit.world == &world() && _tapHit.frame == frame) return _tapHit.hit;
  const engine::Ray ray = _camera->ScreenPointToRay(world().Pointer().PointerPosition());
  const engine::LayerMask ignored =
      world().Layers().GetMask({GameNames::kGhostObstacleLayer, GameNames::kIgnoreRaycastLayer});
  _tapHit = {&world(), frame, world().Physics().Raycast(ray, kMaxTapDistance, engine::kAllLayers & ~ignored)};
  return _tapHit.hit;
}

}  // namespace Common
