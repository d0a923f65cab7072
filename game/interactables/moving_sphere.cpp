/*
 * Moves the brush to the point the pointer's ray hits, with shown or hidden tracked in _on. The
 * active object and the enabled renderers are separate switches: the panel's opening activates the
 * object alone, and the first held frame after that enables the renderers through On.
 */
#include "game/interactables/moving_sphere.hpp"

#include "engine/physics/physics_world.hpp"
#include "game/interactables/dusty_mirror.hpp"

namespace Common {

void MovingSphere::Awake() {
  // Starts as shown so that Off, called from Start, passes its guard and really hides the brush.
  _on = true;
  _meshRenderers.clear();
  for (engine::Renderer* renderer : gameObject().GetComponentsInChildren<engine::Renderer>())
    _meshRenderers.emplace_back(renderer);
  _dustyMirror = world().FindObjectOfType<DustyMirror>();
  if (_dustyMirror) _dustyMirror->Opening.Subscribe(this, &MovingSphere::DustyMirror_OnOpening);
}

void MovingSphere::Start() {
  Off();
}

void MovingSphere::OnDestroy() {
  // The panel may outlive the brush; a brush gone must not be called.
  if (_dustyMirror) _dustyMirror->Opening.Unsubscribe(this, &MovingSphere::DustyMirror_OnOpening);
}

void MovingSphere::On() {
  if (_on) return;
  gameObject().SetActive(true);
  SetRenderersEnabled(true);
  _on = true;
}

void MovingSphere::Off() {
  if (!_on) return;
  gameObject().SetActive(false);
  SetRenderersEnabled(false);
  _on = false;
}

void MovingSphere::Update() {
  if (!world().Pointer().PointerHeld()) return;
  On();
  if (!_camera) return;
  const auto hit = world().Physics().Raycast(_camera->ScreenPointToRay(world().Pointer().PointerPosition()));
  if (!hit) return;
  const engine::Vec3 position = transform().Position();
  transform().SetPosition({hit->point.x, hit->point.y, position.z});
}

void MovingSphere::SetRenderersEnabled(bool enabled) {
  for (const engine::Ref<engine::Renderer>& renderer : _meshRenderers)
    if (renderer) renderer->SetEnabled(enabled);
}

void MovingSphere::DustyMirror_OnOpening() {
  // _on stays false here; if it were set, On would return early and the renderers would stay
  // disabled.
  gameObject().SetActive(true);
}

}  // namespace Common
