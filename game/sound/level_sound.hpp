#pragma once

#include <memory>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/render/audio_clip.hpp"
#include "engine/render/audio_source.hpp"

class LevelManager;

namespace Sound {

// The base of the sounds that belong to the level in play. It lives in the game scene beside an AudioSource, so
// the level files need know nothing of sound: each time the catalogue's LevelManager reports a level loaded, Bind
// finds that level's objects, and the sound plays its clips as one-shots from the places where things happen.
//
// Derived classes that override Awake call this Awake first; those that override OnDestroy end with this OnDestroy.
// Main thread only.
class LevelSound : public engine::Behaviour {
 protected:
  // Takes the AudioSource of this object and listens to the scene's LevelManager.
  void Awake() override;
  void OnDestroy() override;
  // The level just loaded: find its objects, replacing those of the previous level.
  virtual void Bind() = 0;
  // Plays `clip` once from the world point `where`, at `volume` in [0, 1]. Nothing without a clip or a source.
  void Play(const std::shared_ptr<const engine::AudioClip>& clip, const engine::Vec3& where, float volume = 1);

 private:
  void LevelManager_OnLevelLoaded() { Bind(); }

  engine::Ref<engine::AudioSource> _source;
  engine::Ref<LevelManager> _levelManager;
};

}  // namespace Sound
