#pragma once

#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/renderer.hpp"
#include "game/core/collision_events.hpp"
#include "game/core/contracts.hpp"
#include "game/interactables/interactable_base.hpp"

namespace Enemy {
class Controller;
}

namespace Player {
class Controller;
}

namespace Common {

// An object of the house the ghost prepares as a trap. Tapped, it has the ghost possess it; once the ghost is inside
// it shakes, and 1 s later it lets the ghost out and is spoiled: it registers with the level rules (which sends the
// enemy to look at it) and shows its animated version frozen at the first frame of "Scaring". When the enemy arrives
// the scare runs; at its end the static model returns with the default material and the object is spent for good:
// taps, possession and the ghost's room entries no longer do anything.
//
// Lives on the object's root beside a Common::Clickable and its collider. The static model (`_modelGO`, drawn by
// `_meshRenderer`) and the animated version (`_animationGO`: an Animator with a "Scaring" state, the
// Common::AnimationCallbacks relay its end calls, and a SkinnedMeshRenderer) are set in the level file; the animated
// version must be active in the file, it is hidden at creation. The level holds one Player::Controller, a
// Common::Utils and a Managers::LevelManager. Main thread only.
class ScaringObject : public InteractableBase,
                      public Player::IPossessable,
                      public IInteractableObjectHighlight,
                      public IPausable,
                      public ISpoilableObject {
 public:
  // InteractableBase: a tap on the object asks the ghost to possess it, unless the level is paused or the object is
  // spoiled. A tap elsewhere does nothing.
  void OnClicked() override;
  void OnClickedOutside() override {}

  // Player::IPossessable and Common::ISpoilableObject: the ghost and the enemy both go to `_destionation` (the
  // object's own node when the level file sets none). `transform` is the object's own node for all three contracts.
  engine::Transform& Destination() override;
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  // Shakes at once and, 1 s later (a deferred call of Common::Utils), puts the ghost in Spoiling, lets it out and
  // spoils the object. Nothing once spoiled.
  void OnPossessed() override;
  void OnUnpossessed() override {}

  // IInteractableObjectHighlight: the ghost entering the room highlights the object until it is spoiled. The
  // highlight material goes on both renderers, so it stays through the frozen and the running scare; the default
  // material (the static renderer's shared material at creation) comes back on both at the end of the scare.
  void OnPlayerEnteredRoom() override;
  void Highlight() override;
  void Unhighlight() override;

  // IPausable: while paused, taps are ignored. A possession under way goes on.
  void Pause() override { _paused = true; }
  void Resume() override { _paused = false; }

  // ISpoilableObject: the enemy stands at Destination facing the object; the frozen scare runs from its first frame.
  void OnEnemyArrived(Enemy::Controller& controller) override;

  // Level-file fields: "_destionation" (where the ghost and the enemy stand), "_animationGO" and "_modelGO" (the
  // animated version and the static model), "_highlightMaterial" (a material asset path) and "_meshRenderer" (the
  // static model's MeshRenderer).
  template <class B>
  static void Describe(B& b) {
    b.Field("_destionation", &ScaringObject::_destionation);
    b.Field("_animationGO", &ScaringObject::_animationGO);
    b.Field("_modelGO", &ScaringObject::_modelGO);
    b.Field("_highlightMaterial", &ScaringObject::_highlightMaterial);
    b.Field("_meshRenderer", &ScaringObject::_meshRenderer);
  }

 protected:
  // The base's creation; then the animator and relay of the animated version (before it is hidden), the ghost, the
  // animated renderer, the hiding of the animated version and the default material.
  void Awake() override;
  void OnDestroy() override;

 private:
  // The deferred step, 1 s after possession.
  void ReleaseGhostAndSpoil();
  void OnSpoiled();
  // Hides the static model and shows the animated version playing "Scaring" from its start at `speed`.
  void ShowScare(float speed);
  void OnJumpAnimationFinished();

  bool _spoiled = false;
  engine::Ref<engine::Transform> _destionation;
  engine::Ref<Player::Controller> _playerController;
  engine::Ref<Enemy::Controller> _enemyController;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<AnimationCallbacks> _animationCallabacks;
  engine::Ref<engine::GameObject> _animationGO;
  engine::Ref<engine::GameObject> _modelGO;
  std::shared_ptr<engine::Material> _defaultMaterial;
  std::shared_ptr<engine::Material> _highlightMaterial;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::SkinnedMeshRenderer> _skinnedMeshRenderer;
  bool _paused = false;
};

}  // namespace Common
