#pragma once

#include <memory>

#include "engine/core/ref.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/renderer.hpp"
#include "game/core/contracts.hpp"
#include "game/interactables/spoilable_mini_game_starter.hpp"

namespace Enemy {
class Controller;
}

namespace Common {

class DustyMirror;

// A mirror the ghost spoils by rubbing the dust off the dusty-mirror panel. Every tap on it logs "clicked on mirror";
// while intact and the level is not paused the tap has the ghost possess it. Once the ghost is inside, the ghost is
// put in Spoiling, the level is paused, the panel opens (which readies the brush) and the mirror shakes. When the
// panel has closed again (Common::CleaningPlane closes it once the glass is clean) the mirror is broken: it shows its
// spoiled model, the level resumes, the ghost comes out and the mirror registers as spoiled. When the enemy arrives
// the highlight goes off, and 4 s later the intact model is back; the mirror stays broken for the rest of the level.
//
// Lives on the mirror's object beside a Common::Clickable and its collider; the intact and spoiled models are set in
// the level file (the spoiled one is hidden at creation). The level holds exactly one Common::DustyMirror, a
// Common::Utils and a Managers::LevelManager, and the mirror stands inside a room. Main thread only.
class Mirror : public SpoilableMiniGameStarter, public IInteractableObjectHighlight {
 public:
  // InteractableBase: logs "clicked on mirror", then asks the ghost to possess the mirror unless it is broken or
  // the level is paused. A tap elsewhere does nothing.
  void OnClicked() override;
  void OnClickedOutside() override {}

  // Player::IPossessable: the ghost is inside; the cleaning game begins. Leaving changes nothing.
  void OnPossessed() override;
  void OnUnpossessed() override {}

  // Common::ISpoilableObject: the highlight off; 4 s later the intact model is shown and the spoiled one hidden.
  void OnEnemyArrived(Enemy::Controller& controller) override;

  // IInteractableObjectHighlight: the ghost entering the room highlights an intact mirror; the highlight is
  // `_highlightMaterial` on `_normalMirrorMeshRenderer` in place of its shared material at creation.
  void OnPlayerEnteredRoom() override;
  void Highlight() override;
  void Unhighlight() override;

  // Level-file fields: those of SpoilableMiniGameStarter, "_normalModel" and "_brokenModel" (the intact and the
  // spoiled model's objects), "_normalMirrorMeshRenderer" (the intact model's renderer) and "_highlightMaterial" (a
  // material asset).
  template <class B>
  static void Describe(B& b) {
    SpoilableMiniGameStarter::Describe(b);
    b.Field("_normalModel", &Mirror::_normalModel);
    b.Field("_brokenModel", &Mirror::_brokenModel);
    b.Field("_normalMirrorMeshRenderer", &Mirror::_normalMirrorMeshRenderer);
    b.Field("_highlightMaterial", &Mirror::_highlightMaterial);
  }

 protected:
  // The starter's creation; then the panel, the default material, the subscription to the panel's Finished and the
  // hiding of the spoiled model.
  void Awake() override;
  void OnDestroy() override;

 private:
  // Handler of the panel's Finished.
  void OnFinished();

  engine::Ref<engine::GameObject> _normalModel;
  engine::Ref<engine::GameObject> _brokenModel;
  engine::Ref<DustyMirror> _dustyMirror;
  engine::Ref<engine::Renderer> _normalMirrorMeshRenderer;
  std::shared_ptr<engine::Material> _defaultMaterial;
  std::shared_ptr<engine::Material> _highlightMaterial;
};

}  // namespace Common
