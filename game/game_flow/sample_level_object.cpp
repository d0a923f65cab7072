/*
 * Tests for a pointer press first, so that the collider lookup and the raycast run only in frames
 * that have one, then compares the collider that was hit with its own before raising OnClick.
 */
#include "game/game_flow/sample_level_object.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"

void SampleLevelObject::Update() {
  if (!world().Pointer().PointerDown()) return;
  const engine::Camera* camera = engine::Camera::Main(world());
  const engine::Collider* own = gameObject().GetComponent<engine::Collider>();
  if (!camera || !own) return;
  const engine::Ray ray = camera->ScreenPointToRay(world().Pointer().PointerPosition());
  const auto hit =
      world().Physics().Raycast(ray, camera->FarClip(), camera->CullingMask() & engine::kDefaultRaycastLayers);
  if (hit && hit->collider == own) OnClick.Raise();
}
