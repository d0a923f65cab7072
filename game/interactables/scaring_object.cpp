/*
 * Runs a scare trap as a chain of callbacks: a tap is passed to the ghost, possession schedules a
 * deferred step, that step spoils the object, the enemy's arrival starts the animation, and the
 * relay's end event brings the static model back. `_spoiled` is set once and never cleared; it
 * gates taps, possession and the room highlight. ShowScare and OnJumpAnimationFinished are the two
 * places that swap the models, in opposite directions.
 */
#include "game/interactables/scaring_object.hpp"

#include "engine/core/log.hpp"
#include "game/core/utils.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_controller.hpp"

namespace Common {

namespace {
constexpr float kSpoilingDelay = 1;  // seconds from possession until the ghost comes out
constexpr const char* kScaringState = "Scaring";
}  // namespace

void ScaringObject::Awake() {
  InteractableBase::Awake();
  // This lookup and the relay's do not ask for inactive objects, so both must come before
  // `_animationGO` is hidden below.
  _animator = gameObject().GetComponentInChildren<engine::Animator>();
  _animationCallabacks = gameObject().GetComponentInChildren<AnimationCallbacks>();
  if (_animationCallabacks)
    _animationCallabacks->ScaringAnimationFinished.Subscribe(this, &ScaringObject::OnJumpAnimationFinished);
  _playerController = world().FindObjectOfType<Player::Controller>();
  _skinnedMeshRenderer = gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(/*includeInactive=*/true);
  if (_animationGO) _animationGO->SetActive(false);
  // Taken at creation, before a highlight can replace it; Unhighlight has no other source for the
  // normal look.
  if (_meshRenderer) _defaultMaterial = _meshRenderer->SharedMaterial();
}

void ScaringObject::OnDestroy() {
  // Mirrors the subscription in Awake, so the relay keeps no handler to a destroyed object. The
  // test covers a relay that was never found or is already gone.
  if (_animationCallabacks)
    _animationCallabacks->ScaringAnimationFinished.Unsubscribe(this, &ScaringObject::OnJumpAnimationFinished);
  InteractableBase::OnDestroy();
}

void ScaringObject::OnClicked() {
  if (_paused || _spoiled || !_playerController) return;
  _playerController->Possess(*this);
}

engine::Transform& ScaringObject::Destination() {
  return _destionation ? *_destionation : transform();
}

void ScaringObject::OnPossessed() {
  if (_spoiled) return;
  Utils* utils = Utils::Instance();
  if (!utils) {
    engine::Log::Error("Common.ScaringObject " + Name() + ": the level has no Common.Utils; the ghost stays inside",
                       this);
  } else {
    // The deferred call outlives the object; a destroyed object has nothing left to spoil.
    utils->RunAfter(kSpoilingDelay, [self = engine::Ref<ScaringObject>(this)] {
      if (self) self->ReleaseGhostAndSpoil();
    });
  }
  // Outside the branch, so the object shakes even when nothing could be scheduled. In that case
  // `_spoiled` stays false and a later possession tries again.
  Shake();
}

void ScaringObject::ReleaseGhostAndSpoil() {
  if (_playerController) {
    // Spoiling first: the ghost refuses to leave an object while it is still Possessing.
    _playerController->OnSpoiling();
    _playerController->Unpossess(*this);
  }
  // Runs even without a ghost: the object is spoiled whether or not there was someone to let out.
  OnSpoiled();
}

void ScaringObject::OnSpoiled() {
  if (Managers::LevelManager* rules = Managers::LevelManager::Instance()) {
    rules->AddSpoiledObject(*this);
  } else {
    engine::Log::Error("Common.ScaringObject " + Name() + ": the level has no Managers.LevelManager to register with",
                       this);
  }
  // Set even when no level rules were found, so the object can't be possessed a second time.
  _spoiled = true;
  ShowScare(/*speed=*/0);
}

void ScaringObject::OnEnemyArrived(Enemy::Controller& controller) {
  ShowScare(/*speed=*/1);
  _enemyController = &controller;
}

// Runs twice in the usual course: with speed 0 on spoiling, which holds the pose, then with speed
// 1 when the enemy arrives. Each part is optional, and a missing one is skipped.
void ScaringObject::ShowScare(float speed) {
  if (_modelGO) _modelGO->SetActive(false);
  if (_animationGO) _animationGO->SetActive(true);
  if (_animator) {
    _animator->Play(kScaringState);
    _animator->SetSpeed(speed);
  }
}

void ScaringObject::OnJumpAnimationFinished() {
  if (_animationGO) _animationGO->SetActive(false);
  if (_modelGO) _modelGO->SetActive(true);
  // The highlight from the ghost's visit is still on both renderers here. With `_spoiled` set,
  // OnPlayerEnteredRoom does not put it back.
  Unhighlight();
}

void ScaringObject::OnPlayerEnteredRoom() {
  if (!_spoiled) Highlight();
}

void ScaringObject::Highlight() {
  if (_meshRenderer) _meshRenderer->SetSharedMaterial(_highlightMaterial);
  if (_skinnedMeshRenderer) _skinnedMeshRenderer->SetSharedMaterial(_highlightMaterial);
}

void ScaringObject::Unhighlight() {
  if (_meshRenderer) _meshRenderer->SetSharedMaterial(_defaultMaterial);
  if (_skinnedMeshRenderer) _skinnedMeshRenderer->SetSharedMaterial(_defaultMaterial);
}

}  // namespace Common
