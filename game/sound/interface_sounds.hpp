#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/render/audio_clip.hpp"
#include "engine/render/audio_source.hpp"

class LevelManager;
class MyButton;

namespace Sound {

// The sounds of the interface, played on this object's AudioSource (best not spatial): a click for every accepted
// click of any MyButton of the scene, a soft click for a tap that was heard but did nothing (Feedback::TapVerdict
// TapIgnored), a coin whenever money is added, a jingle when a level is won and a sting when it is lost (the
// catalogue's LevelManager OnLevelCompleted and OnLevelNotPassed).
//
// The buttons are those of the scene when it starts, inactive ones included. Main thread only.
class InterfaceSounds : public engine::Behaviour {
 public:
  // Scene-file fields: "_click", "_ignoredTap", "_coin", "_win" and "_lose" (WAV assets).
  template <class B>
  static void Describe(B& b) {
    b.Field("_click", &InterfaceSounds::_click);
    b.Field("_ignoredTap", &InterfaceSounds::_ignoredTap);
    b.Field("_coin", &InterfaceSounds::_coin);
    b.Field("_win", &InterfaceSounds::_win);
    b.Field("_lose", &InterfaceSounds::_lose);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Play(const std::shared_ptr<const engine::AudioClip>& clip);
  void Button_OnClick() { Play(_click); }
  void TapVerdict_OnTapIgnored(engine::Vec2) { Play(_ignoredTap); }
  void MoneyHandler_OnValueAdded(int) { Play(_coin); }
  void LevelManager_OnLevelCompleted() { Play(_win); }
  void LevelManager_OnLevelNotPassed() { Play(_lose); }

  std::shared_ptr<const engine::AudioClip> _click;
  std::shared_ptr<const engine::AudioClip> _ignoredTap;
  std::shared_ptr<const engine::AudioClip> _coin;
  std::shared_ptr<const engine::AudioClip> _win;
  std::shared_ptr<const engine::AudioClip> _lose;
  engine::Ref<engine::AudioSource> _source;
  engine::Ref<LevelManager> _levelManager;
  std::vector<engine::Ref<MyButton>> _buttons;
};

// Applies the persisted "Sound" switch (Settings::SoundEnabled) to everything the world plays when the scene is
// created; the Sound button changes it from then on. Put it first in the scene, before anything plays on awake.
class SoundSwitch : public engine::Behaviour {
 protected:
  void Awake() override;
};

}  // namespace Sound
