#pragma once

#include <memory>

#include "engine/core/ref.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/renderer.hpp"
#include "game/core/contracts.hpp"
#include "game/interactables/spoilable_mini_game_starter.hpp"

namespace Enemy {
class Controller;
}

namespace Common {

class ElectricShield;

// A chandelier the ghost spoils by winning the electric-shield game. Tapped while intact and the level is not
// paused, it has the ghost possess it; once the ghost is inside, the ghost is put in Spoiling, the level is paused,
// the shield opens and the chandelier shakes. When the shield has closed again it is broken: the level resumes, the
// ghost comes out, the chandelier registers as spoiled (the enemy sets off towards it) and sparks. When the enemy
// arrives the sparks turn strong, its room goes dark for good (lamp off, automatic switching off) and the highlight
// goes off.
//
// Lives on the chandelier's object beside a Common::Clickable and its collider. The level holds exactly one
// Common::ElectricShield, shared by all its chandeliers: when it closes, every chandelier of the level is broken and
// spoiled. The chandelier must stand inside a room; the level holds a Managers::LevelManager. Main thread only.
class Chandelier : public SpoilableMiniGameStarter, public IInteractableObjectHighlight {
 public:
  // InteractableBase: a tap asks the ghost to possess the chandelier, unless it is broken or the level is paused.
  // A tap elsewhere does nothing.
  void OnClicked() override;
  void OnClickedOutside() override {}

  // Player::IPossessable: the ghost is inside; the shield game begins. Leaving changes nothing.
  void OnPossessed() override;
  void OnUnpossessed() override {}

  // Common::ISpoilableObject: strong sparkles, the room dark for good, the highlight off.
  void OnEnemyArrived(Enemy::Controller& controller) override;

  // IInteractableObjectHighlight: the ghost entering the room highlights an intact chandelier; the highlight is
  // `_highlightMat` on `_meshRenderer` in place of the renderer's shared material at creation.
  void OnPlayerEnteredRoom() override;
  void Highlight() override;
  void Unhighlight() override;

  // Level-file fields: those of SpoilableMiniGameStarter, "_strongSparklesParticleSystem" (played when the enemy
  // arrives) and "_sparkParticleSystem" (from the shield's close to the enemy's arrival), effects;
  // "_meshRenderer" (the renderer that draws the chandelier) and "_highlightMat" (a material asset).
  template <class B>
  static void Describe(B& b) {
    SpoilableMiniGameStarter::Describe(b);
    b.Field("_strongSparklesParticleSystem", &Chandelier::_strongSparklesParticleSystem);
    b.Field("_sparkParticleSystem", &Chandelier::_sparkParticleSystem);
    b.Field("_meshRenderer", &Chandelier::_meshRenderer);
    b.Field("_highlightMat", &Chandelier::_highlightMat);
  }

 protected:
  // The starter's creation; then the default material, the shield and the subscription to its Finished.
  void Awake() override;
  void OnDestroy() override;

 private:
  // Handler of the shield's Finished.
  void OnElectricShieldClosed();

  engine::Ref<engine::ParticleEffect> _strongSparklesParticleSystem;
  engine::Ref<engine::ParticleEffect> _sparkParticleSystem;
  engine::Ref<ElectricShield> _electricShield;
  engine::Ref<engine::Renderer> _meshRenderer;
  std::shared_ptr<engine::Material> _defaultMat;
  std::shared_ptr<engine::Material> _highlightMat;
};

}  // namespace Common
