#pragma once

#include "engine/anim/animator.hpp"
#include "game/sound/level_sound.hpp"

namespace Player {
class Controller;
}

namespace Sound {

// The ghost's sounds: a whoosh in as it starts to vanish into an object (its "Possession" animation begins), a whoosh
// out as it comes back (state Unpossesing), and a sting the moment a light seals its fate, once per ghost: when it is
// caught in mid-air (Player::Controller ExposedInAir, well before it comes down and dies), else as it dies.
class GhostSounds : public LevelSound {
 public:
  // Scene-file fields: "_possession", "_unpossession" and "_caught" (WAV assets).
  template <class B>
  static void Describe(B& b) {
    b.Field("_possession", &GhostSounds::_possession);
    b.Field("_unpossession", &GhostSounds::_unpossession);
    b.Field("_caught", &GhostSounds::_caught);
  }

 protected:
  void OnDestroy() override;
  void Bind() override;
  void LateUpdate() override;

 private:
  void Ghost_OnCaught();
  void Unbind();
  bool IsPossessing() const;

  std::shared_ptr<const engine::AudioClip> _possession;
  std::shared_ptr<const engine::AudioClip> _unpossession;
  std::shared_ptr<const engine::AudioClip> _caught;
  engine::Ref<Player::Controller> _ghost;
  engine::Ref<engine::Animator> _animator;
  bool _wasPossessing = false;
  bool _wasUnpossessing = false;
  bool _caughtPlayed = false;
};

}  // namespace Sound
