/*
 * Keeps track of the ghost's stay in a hiding place. Taps only ask the Player::Controller to move
 * the ghost in or out; the inside flag changes in OnPossessed and OnUnpossessed, which also switch
 * the eyes and the particles. Later taps are judged by that flag, so it has to follow those two
 * calls and not the taps.
 */
#include "game/interactables/hiding_place.hpp"

#include "engine/core/log.hpp"
#include "game/ghost/player_controller.hpp"

namespace Common {

void HidingPlace::Awake() {
  InteractableBase::Awake();
  _eyes = gameObject().GetComponentInChildren<Eyes>();
  _playerController = world().FindObjectOfType<Player::Controller>();
  // Has to be read before the first Highlight replaces the shared material, since Unhighlight puts
  // this one back.
  if (_meshRenderer) _defaultMaterial = _meshRenderer->SharedMaterial();
}

void HidingPlace::Start() {
  if (_eyes) _eyes->Disappear();
}

void HidingPlace::OnClicked() {
  if (_paused || _playerEntered || !_playerController) return;
  _playerController->Possess(*this);
}

void HidingPlace::OnClickedOutside() {
  if (_paused || !_playerEntered || !_playerController) return;
  _playerController->Unpossess(*this);
  _playerController->OnUnhidden();
}

engine::Transform& HidingPlace::Destination() {
  return _destination ? *_destination : transform();
}

void HidingPlace::OnPossessed() {
  _playerEntered = true;
  if (_eyes) _eyes->Appear();
  if (_playerController) _playerController->OnHidden();
  engine::Log::Info({"Player <color=green> is hiding</color> in ", Name(), "."}, this);
  if (_particleSystem) _particleSystem->Play();
  Shake();
}

void HidingPlace::OnUnpossessed() {
  _playerEntered = false;
  if (_eyes) _eyes->Disappear();
  if (_particleSystem) _particleSystem->Stop();
  engine::Log::Info("Player <color=red> left</color> hiding place.");
}

void HidingPlace::Highlight() {
  if (_meshRenderer) _meshRenderer->SetSharedMaterial(_highlightMaterial);
}

void HidingPlace::Unhighlight() {
  if (_meshRenderer) _meshRenderer->SetSharedMaterial(_defaultMaterial);
}

}  // namespace Common
