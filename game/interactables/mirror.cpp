/*
 * Takes the mirror from tap to spoiled. OnClicked only asks for possession; OnPossessed pauses the
 * level and opens the panel; the panel's Finished event leads to OnFinished, which ends the pause
 * and releases the ghost. The _broken flag set there shuts out further possession and room-entry
 * highlights. OnEnemyArrived later restores just the look, not the flag.
 */
#include "game/interactables/mirror.hpp"

#include "engine/core/log.hpp"
#include "game/core/utils.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/interactables/dusty_mirror.hpp"

namespace Common {
namespace {

// Seconds from the enemy's look at the spoiled mirror to the intact model's return.
constexpr float kRestoreDelaySeconds = 4;

}  // namespace

void Mirror::Awake() {
  SpoilableMiniGameStarter::Awake();
  _dustyMirror = world().FindObjectOfType<DustyMirror>();
  // Read before Highlight can swap the material; otherwise Unhighlight would put the highlight
  // itself back.
  if (_normalMirrorMeshRenderer) _defaultMaterial = _normalMirrorMeshRenderer->SharedMaterial();
  if (_dustyMirror) _dustyMirror->Finished.Subscribe(this, &Mirror::OnFinished);
  if (_brokenModel) _brokenModel->SetActive(false);
}

void Mirror::OnDestroy() {
  if (_dustyMirror) _dustyMirror->Finished.Unsubscribe(this, &Mirror::OnFinished);
  InteractableBase::OnDestroy();
}

void Mirror::OnClicked() {
  engine::Log::Info("clicked on mirror");
  const Managers::LevelManager* rules = Managers::LevelManager::Instance();
  if (_broken || (rules && rules->IsPaused()) || !_playerController) return;
  _playerController->Possess(*this);
}

void Mirror::OnPossessed() {
  if (_playerController) _playerController->OnSpoiling();
  if (Managers::LevelManager* rules = Managers::LevelManager::Instance()) rules->Pause();
  if (_dustyMirror) _dustyMirror->Open();
  Shake();
}

void Mirror::OnFinished() {
  _broken = true;
  if (_normalModel) _normalModel->SetActive(false);
  if (_brokenModel) _brokenModel->SetActive(true);
  Managers::LevelManager* rules = Managers::LevelManager::Instance();
  if (rules) rules->Resume();
  if (_playerController) _playerController->Unpossess(*this);
  if (rules) rules->AddSpoiledObject(*this);
}

void Mirror::OnEnemyArrived(Enemy::Controller& /*controller*/) {
  // Done before the delay, so the intact model already has its default material when it comes
  // back.
  Unhighlight();
  Utils* utils = Utils::Instance();
  if (!utils) {
    engine::Log::Error("Mirror " + gameObject().Name() + " cannot restore its model: the scene has no Common.Utils",
                       this);
    return;
  }
  // The lambda copies the two model references and not this, so it does not need the mirror
  // component to exist when the delay ends; each reference is tested only then.
  utils->RunAfter(kRestoreDelaySeconds, [normalModel = _normalModel, brokenModel = _brokenModel] {
    if (normalModel) normalModel->SetActive(true);
    if (brokenModel) brokenModel->SetActive(false);
  });
}

void Mirror::OnPlayerEnteredRoom() {
  if (!_broken) Highlight();
}

void Mirror::Highlight() {
  if (_normalMirrorMeshRenderer) _normalMirrorMeshRenderer->SetSharedMaterial(_highlightMaterial);
}

void Mirror::Unhighlight() {
  if (_normalMirrorMeshRenderer) _normalMirrorMeshRenderer->SetSharedMaterial(_defaultMaterial);
}

}  // namespace Common
