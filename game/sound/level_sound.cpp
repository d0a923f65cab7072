/*
 * Gives derived sounds a source to play on and a Bind call at each level load, through a
 * subscription held from Awake to OnDestroy.
 */
#include "game/sound/level_sound.hpp"

#include "game/game_flow/level_manager.hpp"

namespace Sound {

void LevelSound::Awake() {
  _source = gameObject().GetComponent<engine::AudioSource>();
  _levelManager = world().FindObjectOfType<LevelManager>(true);
  // With no level manager found here, this class never calls Bind.
  if (_levelManager) _levelManager->OnLevelLoaded.Subscribe(this, &LevelSound::LevelManager_OnLevelLoaded);
}

void LevelSound::OnDestroy() {
  if (_levelManager) _levelManager->OnLevelLoaded.Unsubscribe(this, &LevelSound::LevelManager_OnLevelLoaded);
}

void LevelSound::Play(const std::shared_ptr<const engine::AudioClip>& clip, const engine::Vec3& where, float volume) {
  if (_source) _source->PlayOneShotAt(clip, where, volume);
}

}  // namespace Sound
