#pragma once

#include <vector>

#include "game/house/door.hpp"
#include "game/sound/level_sound.hpp"

namespace Sound {

// A creak from each door of the level as it starts to swing, open or shut.
class DoorSounds : public LevelSound {
 public:
  // Scene-file field: "_creak" (a WAV asset).
  template <class B>
  static void Describe(B& b) {
    b.Field("_creak", &DoorSounds::_creak);
  }

 protected:
  void Bind() override;
  void LateUpdate() override;

 private:
  struct Watched {
    engine::Ref<Common::Door> door;
    Common::Door::State state;
  };

  std::shared_ptr<const engine::AudioClip> _creak;
  std::vector<Watched> _doors;
};

}  // namespace Sound
