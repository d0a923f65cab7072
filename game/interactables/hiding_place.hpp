#pragma once

#include <memory>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/renderer.hpp"
#include "game/core/contracts.hpp"
#include "game/interactables/eyes.hpp"
#include "game/interactables/interactable_base.hpp"

namespace Player {
class Controller;
}

namespace Common {

// An object of the house the ghost hides in, safe from light while inside. A tap on it has the ghost get in; a tap
// on any other tappable object while the ghost is inside has it come out, and coming out in a lit room exposes it
// (which kills it). While the ghost is inside, the eyes below the hiding place show and its particle effect plays.
// The enemy never comes to a hiding place: it is not spoilable.
//
// Lives on the object's root beside a Common::Clickable and its collider; `_destination`, the renderer and its
// highlight material, and the optional particle effect are set in the level file. Common::Eyes, if any, sit on an
// object below that is active in the file; they are hidden before the first frame. The level holds one
// Player::Controller. Main thread only.
class HidingPlace : public InteractableBase,
                    public Player::IPossessable,
                    public IInteractableObjectHighlight,
                    public IPausable {
 public:
  // InteractableBase, both ignored while paused: a tap on the hiding place asks the ghost in when it is not inside;
  // a tap on another tappable object while it is inside lets it out and clears its hidden mark (exposing it to a lit
  // room).
  void OnClicked() override;
  void OnClickedOutside() override;

  // Player::IPossessable: the ghost flies to `_destination` (the object's own node when the level file sets none).
  engine::Transform& Destination() override;
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  // The ghost is inside: eyes shown, the ghost hidden, "Player <color=green> is hiding</color> in <name>." logged,
  // the effect played, and a shake.
  void OnPossessed() override;
  // The ghost left: eyes hidden, the effect stopped, "Player <color=red> left</color> hiding place." logged.
  void OnUnpossessed() override;

  // IInteractableObjectHighlight: every entry of the ghost into the room highlights the hiding place; nothing takes
  // the highlight off again.
  void OnPlayerEnteredRoom() override { Highlight(); }
  void Highlight() override;
  void Unhighlight() override;

  // IPausable: while paused, taps are ignored.
  void Pause() override { _paused = true; }
  void Resume() override { _paused = false; }

  // Level-file fields: "_destination" (where the ghost flies to get in), "_highlightMaterial" (a material asset
  // path), "_meshRenderer" (the model's MeshRenderer) and "_particleSystem" (optional).
  template <class B>
  static void Describe(B& b) {
    b.Field("_destination", &HidingPlace::_destination);
    b.Field("_highlightMaterial", &HidingPlace::_highlightMaterial);
    b.Field("_meshRenderer", &HidingPlace::_meshRenderer);
    b.Field("_particleSystem", &HidingPlace::_particleSystem);
  }

 protected:
  // The base's creation; then the eyes, the ghost and the default material (the renderer's shared material).
  void Awake() override;
  // Hides the eyes.
  void Start() override;

 private:
  engine::Ref<Player::Controller> _playerController;
  bool _playerEntered = false;
  engine::Ref<Eyes> _eyes;
  engine::Ref<engine::Transform> _destination;
  std::shared_ptr<engine::Material> _defaultMaterial;
  std::shared_ptr<engine::Material> _highlightMaterial;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  bool _paused = false;
  engine::Ref<engine::ParticleEffect> _particleSystem;
};

}  // namespace Common
