/*
 * Connects interface events to one-shot clips on a single AudioSource. Awake subscribes to the
 * level manager and to the static money and tap events, Start adds the buttons, and OnDestroy
 * undoes all of it. SoundSwitch is separate and applies the stored sound setting as it wakes.
 */
#include "game/sound/interface_sounds.hpp"

#include "game/core/settings.hpp"
#include "game/feedback/tap_verdict.hpp"
#include "game/game_flow/level_manager.hpp"
#include "game/ui/money_handler.hpp"
#include "game/ui/my_button.hpp"

namespace Sound {

void InterfaceSounds::Awake() {
  _source = gameObject().GetComponent<engine::AudioSource>();
  _levelManager = world().FindObjectOfType<LevelManager>(true);
  if (_levelManager) {
    _levelManager->OnLevelCompleted.Subscribe(this, &InterfaceSounds::LevelManager_OnLevelCompleted);
    _levelManager->OnLevelNotPassed.Subscribe(this, &InterfaceSounds::LevelManager_OnLevelNotPassed);
  }
  MoneyHandler::OnValueAdded.Subscribe(this, &InterfaceSounds::MoneyHandler_OnValueAdded);
  Feedback::TapVerdict::TapIgnored.Subscribe(this, &InterfaceSounds::TapVerdict_OnTapIgnored);
}

void InterfaceSounds::Start() {
  // After every button of the scene has woken, whatever the order of the file.
  for (MyButton* button : world().FindObjectsOfType<MyButton>(true)) {
    button->OnClick.Subscribe(this, &InterfaceSounds::Button_OnClick);
    // Remembered so that OnDestroy unsubscribes from these same buttons; those destroyed earlier
    // are skipped there.
    _buttons.emplace_back(button);
  }
}

void InterfaceSounds::OnDestroy() {
  for (const engine::Ref<MyButton>& button : _buttons)
    if (button) button->OnClick.Unsubscribe(this, &InterfaceSounds::Button_OnClick);
  if (_levelManager) {
    _levelManager->OnLevelCompleted.Unsubscribe(this, &InterfaceSounds::LevelManager_OnLevelCompleted);
    _levelManager->OnLevelNotPassed.Unsubscribe(this, &InterfaceSounds::LevelManager_OnLevelNotPassed);
  }
  // These two events are static and do not go away with the scene, so a subscription left on them
  // could outlast this object.
  MoneyHandler::OnValueAdded.Unsubscribe(this, &InterfaceSounds::MoneyHandler_OnValueAdded);
  Feedback::TapVerdict::TapIgnored.Unsubscribe(this, &InterfaceSounds::TapVerdict_OnTapIgnored);
}

void InterfaceSounds::Play(const std::shared_ptr<const engine::AudioClip>& clip) {
  // Without an AudioSource on this object every interface sound is silently dropped.
  if (_source) _source->PlayOneShot(clip);
}

void SoundSwitch::Awake() {
  Settings::ApplySound();
}

}  // namespace Sound
