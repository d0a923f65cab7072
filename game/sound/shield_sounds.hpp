#pragma once

#include <vector>

#include "game/interactables/electric_shield.hpp"
#include "game/sound/level_sound.hpp"

namespace Sound {

// The electric shield's sounds: its cover sliding open and shut (ElectricShield Opening and Closing), and a spark
// from each wire the moment it is cut.
class ShieldSounds : public LevelSound {
 public:
  // Scene-file fields: "_open", "_close" and "_spark" (WAV assets).
  template <class B>
  static void Describe(B& b) {
    b.Field("_open", &ShieldSounds::_open);
    b.Field("_close", &ShieldSounds::_close);
    b.Field("_spark", &ShieldSounds::_spark);
  }

 protected:
  void OnDestroy() override;
  void Bind() override;
  void LateUpdate() override;

 private:
  struct Watched {
    engine::Ref<Common::Wire> wire;
    bool cut;
  };
  void Shield_OnOpening();
  void Shield_OnClosing();
  void Unbind();

  std::shared_ptr<const engine::AudioClip> _open;
  std::shared_ptr<const engine::AudioClip> _close;
  std::shared_ptr<const engine::AudioClip> _spark;
  engine::Ref<Common::ElectricShield> _shield;
  std::vector<Watched> _wires;
};

}  // namespace Sound
