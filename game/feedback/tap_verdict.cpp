#include "game/feedback/tap_verdict.hpp"

#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/interactables/moving_sphere.hpp"
#include "game/interactables/wire.hpp"

namespace Feedback {

void TapVerdict::LateUpdate() {
  if (world().Pointer().PointerDown()) {
    const engine::Vec2 pixel = world().Pointer().PointerPosition();
    if (Answered(pixel)) {
      TapAnswered.Raise(pixel);
    } else {
      TapIgnored.Raise(pixel);
    }
  }
  const Managers::LevelManager* rules = Managers::LevelManager::Instance();
  _wiresToCut = rules && rules->IsPaused() && AnyUncutWire();
}

bool TapVerdict::Answered(engine::Vec2 pixel) {
  if (world().Ui().IsClickableButtonAt(pixel)) return true;
  // The level's ghost, found again after a level change.
  if (!_ghost) _ghost = world().FindObjectOfType<Player::Controller>(/*includeInactive=*/true);
  if (_ghost && _ghost->ActedThisFrame()) return true;
  return MiniGameTakesPointer(pixel);
}

bool TapVerdict::MiniGameTakesPointer(engine::Vec2 pixel) const {
  const Managers::LevelManager* rules = Managers::LevelManager::Instance();
  if (!rules || !rules->IsPaused()) return false;
  // The mirror's brush is out from the panel's opening until the glass is clean; it follows the finger anywhere.
  if (world().FindObjectOfType<Common::MovingSphere>()) return true;
  if (!_wiresToCut) return false;
  const engine::Camera* camera = engine::Camera::Main(world());
  if (!camera) return false;
  // A wire is cut by the nearest hit of an unbounded ray on the default layers, as here.
  const auto hit = world().Physics().Raycast(camera->ScreenPointToRay(pixel));
  if (!hit || !hit->gameObject()) return false;
  const engine::Transform& hitNode = hit->gameObject()->transform();
  return world().FindObjectOfTypeWhere<Common::Wire>(
             [&](const Common::Wire& wire) { return hitNode.IsChildOf(wire.transform()); }) != nullptr;
}

bool TapVerdict::AnyUncutWire() const {
  // Asked every frame of a pause: a walk over the objects that builds no list.
  for (const auto& object : world().Objects()) {
    if (!object || !object->ActiveInHierarchy()) continue;
    if (const auto* wire = object->GetComponent<Common::Wire>(); wire && !wire->IsCut()) return true;
  }
  return false;
}

}  // namespace Feedback
