#pragma once

#include <vector>

#include "game/interactables/interactable_base.hpp"
#include "game/sound/level_sound.hpp"

namespace Sound {

// The rattle of an object the ghost has just taken possession of, as it shakes (InteractableBase Shaking).
class RattleSounds : public LevelSound {
 public:
  // Scene-file field: "_rattle" (a WAV asset).
  template <class B>
  static void Describe(B& b) {
    b.Field("_rattle", &RattleSounds::_rattle);
  }

 protected:
  void OnDestroy() override;
  void Bind() override;

 private:
  void Interactable_OnShaking(Common::InteractableBase& shaken);
  void Unbind();

  std::shared_ptr<const engine::AudioClip> _rattle;
  std::vector<engine::Ref<Common::InteractableBase>> _objects;
};

}  // namespace Sound
