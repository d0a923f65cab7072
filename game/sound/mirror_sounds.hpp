#pragma once

#include "game/sound/level_sound.hpp"

namespace Common {
class CleaningPlane;
class MovingSphere;
}  // namespace Common

namespace Sound {

// The mirror game's sounds: the scrub of the brush, looping on its own source `_rubSource` from the brush's place
// while the brush is out, louder the faster it moves (full at `_fullSpeed` units per second); and a chime when the
// glass is clean (the dust starts to fade).
class MirrorSounds : public LevelSound {
 public:
  // Scene-file fields: "_rubSource" (an AudioSource with the looping scrub), "_chime" (a WAV asset), "_fullSpeed"
  // (units per second, default 6).
  template <class B>
  static void Describe(B& b) {
    b.Field("_rubSource", &MirrorSounds::_rubSource);
    b.Field("_chime", &MirrorSounds::_chime);
    b.Field("_fullSpeed", &MirrorSounds::_fullSpeed);
  }

 protected:
  void Bind() override;
  void LateUpdate() override;

 private:
  void Rub();

  engine::Ref<engine::AudioSource> _rubSource;
  std::shared_ptr<const engine::AudioClip> _chime;
  float _fullSpeed = 6;
  engine::Ref<Common::MovingSphere> _brush;
  engine::Ref<Common::CleaningPlane> _plane;
  bool _brushOut = false;
  engine::Vec3 _lastBrushPosition{};
  float _rubVolume = 0;
  bool _cleaned = false;
};

}  // namespace Sound
