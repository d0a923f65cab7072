/*
 * Watches one ghost per level and plays its sounds on transitions. The two whooshes come from
 * LateUpdate comparing this frame's animation and state with the last frame's; the sting comes
 * from two events sharing one handler. Bind moves the subscriptions to the new ghost and resets
 * the remembered flags.
 */
#include "game/sound/ghost_sounds.hpp"

#include "game/ghost/player_controller.hpp"

namespace Sound {

void GhostSounds::OnDestroy() {
  Unbind();
  LevelSound::OnDestroy();
}

void GhostSounds::Unbind() {
  if (_ghost) {
    _ghost->ExposedInAir.Unsubscribe(this, &GhostSounds::Ghost_OnCaught);
    _ghost->Died.Unsubscribe(this, &GhostSounds::Ghost_OnCaught);
  }
  _ghost = nullptr;
}

void GhostSounds::Bind() {
  Unbind();
  _ghost = world().FindObjectOfType<Player::Controller>(true);
  _animator = _ghost ? _ghost->gameObject().GetComponentInChildren<engine::Animator>(true) : nullptr;
  if (_ghost) {
    _ghost->ExposedInAir.Subscribe(this, &GhostSounds::Ghost_OnCaught);
    _ghost->Died.Subscribe(this, &GhostSounds::Ghost_OnCaught);
  }
  // A ghost already in the animation when bound makes no whoosh until it enters it again.
  _wasPossessing = IsPossessing();
  _wasUnpossessing = false;
  _caughtPlayed = false;
}

bool GhostSounds::IsPossessing() const {
  const engine::AnimationState* state = _animator ? _animator->CurrentState() : nullptr;
  return state && state->name == "Possession";
}

void GhostSounds::LateUpdate() {
  if (!_ghost) return;
  const bool possessing = IsPossessing();
  if (possessing && !_wasPossessing) Play(_possession, _ghost->Position());
  _wasPossessing = possessing;
  const bool unpossessing = _ghost->GetState() == Player::State::Unpossesing;
  if (unpossessing && !_wasUnpossessing) Play(_unpossession, _ghost->Position());
  _wasUnpossessing = unpossessing;
}

void GhostSounds::Ghost_OnCaught() {
  // A ghost caught in the air also dies later, so the second event must stay silent.
  if (_caughtPlayed || !_ghost) return;
  _caughtPlayed = true;
  Play(_caught, _ghost->Position());
}

}  // namespace Sound
