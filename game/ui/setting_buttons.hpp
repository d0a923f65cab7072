#pragma once

#include <string>

#include "engine/core/ref.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "game/ui/my_button.hpp"

// The settings panel's close button.
class HideSettingsButton : public MyButton {};

// The gear that opens and closes the settings panel. The panel is open when `isActivated` (alpha 1, interactable
// and blocking the pointer) or closed (alpha 0, neither); during a fade its input flags keep their old values until
// the fade completes. Its initial state comes from the scene.
class SettingButton : public MyButton {
 public:
  // Closes the panel: fades its alpha to 0 over 0.3 s (out-expo), then switches its input off.
  void CloseSettings();

  // Level-file fields: MyButton's, "childCanvas" (the panel's CanvasGroup), "_settingsButton" (the panel's
  // HideSettingsButton) and "isActivated" (the panel starts open).
  template <class B>
  static void Describe(B& b) {
    MyButton::Describe(b);
    b.Field("childCanvas", &SettingButton::childCanvas);
    b.Field("_settingsButton", &SettingButton::_settingsButton);
    b.Field("isActivated", &SettingButton::isActivated);
  }

 protected:
  // MyButton's set-up, then CloseSettings listens to the close button.
  void Awake() override;
  void OnDestroy() override;
  // MyButton's click, then, interactable or not, toggles the panel: fades it to 1 (it was closed) or 0 (open) over
  // 0.3 s (out-expo) and, once the fade is over, switches its input on or off to match. Overlapping fades each apply
  // their own flags when they complete.
  void ClickButton() override;

 private:
  // The panel canvas group's interactable and blocks-raycasts flags.
  void SetEnableClick(bool value);
  void FadePanel(bool open);

  engine::Ref<engine::CanvasGroup> childCanvas;
  engine::Ref<HideSettingsButton> _settingsButton;
  bool isActivated = false;
};

// An on/off switch of the settings panel: shows `onImage` or `offImage` on `targetImage` by the setting it
// switches.
class SwitchButton : public MyButton {
 public:
  // targetImage's sprite ← onImage while the setting is on, else offImage.
  void ChangeImage();

  // Level-file fields: MyButton's, "targetImage" (an Image), "onImage" and "offImage" (sprite names).
  template <class B>
  static void Describe(B& b) {
    MyButton::Describe(b);
    b.Field("targetImage", &SwitchButton::targetImage);
    b.Field("onImage", &SwitchButton::onImage);
    b.Field("offImage", &SwitchButton::offImage);
  }

 protected:
  void Start() override { ChangeImage(); }
  // The persisted setting this switch shows.
  virtual bool IsOn() const = 0;

 private:
  engine::Ref<engine::Image> targetImage;
  std::string onImage;
  std::string offImage;
};

// The vibration switch of the settings panel, showing the persisted vibration setting.
class VibroButton : public SwitchButton {
 protected:
  bool IsOn() const override;
  // MyButton's click, then, interactable or not, inverts the vibration setting; a LightImpact is requested when it
  // is now on, so that switching vibration on is felt as well as switching it off. Then ChangeImage.
  void ClickButton() override;
};

// The sound switch of the settings panel, beside the vibration switch: turns every sound of the game on or off
// (Settings::SoundEnabled, persisted) and shows it.
class SoundButton : public SwitchButton {
 protected:
  bool IsOn() const override;
  // MyButton's click, then, interactable or not, inverts the sound setting and ChangeImage.
  void ClickButton() override;
};
