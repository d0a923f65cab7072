/*
 * Carries one spoiling through a chain of callbacks, each started by another object: the tap, the
 * ghost's possession, the shield's Finished and the enemy's arrival. The _broken flag, set when
 * the shield closes, ends the cycle by refusing further taps and highlights.
 */
#include "game/interactables/chandelier.hpp"

#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/room.hpp"
#include "game/interactables/electric_shield.hpp"

namespace Common {

void Chandelier::Awake() {
  SpoilableMiniGameStarter::Awake();
  // Must be read before the first Highlight, or Unhighlight would put the highlight material back.
  if (_meshRenderer) _defaultMat = _meshRenderer->SharedMaterial();
  _electricShield = world().FindObjectOfType<ElectricShield>();
  if (_electricShield) _electricShield->Finished.Subscribe(this, &Chandelier::OnElectricShieldClosed);
}

void Chandelier::OnDestroy() {
  if (_electricShield) _electricShield->Finished.Unsubscribe(this, &Chandelier::OnElectricShieldClosed);
  InteractableBase::OnDestroy();
}

void Chandelier::OnClicked() {
  const Managers::LevelManager* rules = Managers::LevelManager::Instance();
  // Without a level manager the level counts as running. The pause set by OnPossessed also blocks
  // taps on other chandeliers during the shield game.
  if (_broken || (rules && rules->IsPaused()) || !_playerController) return;
  _playerController->Possess(*this);
}

void Chandelier::OnPossessed() {
  if (_playerController) _playerController->OnSpoiling();
  if (Managers::LevelManager* rules = Managers::LevelManager::Instance()) rules->Pause();
  if (_electricShield) _electricShield->Open();
  Shake();
}

void Chandelier::OnElectricShieldClosed() {
  // Set first, so that code run by the calls below already finds the chandelier broken.
  _broken = true;
  Managers::LevelManager* rules = Managers::LevelManager::Instance();
  if (rules) rules->Resume();
  if (_playerController) _playerController->Unpossess(*this);
  if (rules) rules->AddSpoiledObject(*this);
  if (_sparkParticleSystem) _sparkParticleSystem->Play();
}

void Chandelier::OnEnemyArrived(Enemy::Controller& /*controller*/) {
  if (_sparkParticleSystem) _sparkParticleSystem->Stop();
  if (_strongSparklesParticleSystem) _strongSparklesParticleSystem->Play();
  if (_room) {
    _room->TurnOffLight();
    // Otherwise the enemy's next entry into an auto-toggle room would light the lamp again.
    _room->SetLightAutoToggle(false);
  }
  Unhighlight();
}

void Chandelier::OnPlayerEnteredRoom() {
  if (!_broken) Highlight();
}

void Chandelier::Highlight() {
  if (_meshRenderer) _meshRenderer->SetSharedMaterial(_highlightMat);
}

void Chandelier::Unhighlight() {
  if (_meshRenderer) _meshRenderer->SetSharedMaterial(_defaultMat);
}

}  // namespace Common
