/*
 * Polls the held pointer every frame and turns a ray hit on the wire's own collider into a cut.
 */
#include "game/interactables/wire.hpp"

#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"

namespace Common {

void Wire::Start() {
  if (_cut) _cut->SetActive(false);
}

void Wire::Update() {
  // These tests come first so that the camera lookup and the ray are spent only while the pointer
  // is held.
  if (!world().Pointer().PointerHeld() || !_collider) return;
  const engine::Camera* camera = engine::Camera::Main(world());
  if (!camera) return;
  const auto hit = world().Physics().Raycast(camera->ScreenPointToRay(world().Pointer().PointerPosition()));
  if (hit && hit->collider == _collider.Get()) Cut();
}

void Wire::Cut() {
  _isCut = true;
  if (_normal) _normal->SetActive(false);
  if (_cut) _cut->SetActive(true);
  if (_particleSys) _particleSys->Play();
}

}  // namespace Common
