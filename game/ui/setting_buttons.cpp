/*
 * Fades a settings panel in and out, and switches vibration and sound. Each click handler runs the
 * base click first and then changes its own state: SettingButton flips isActivated and fades
 * childCanvas, while the switches flip a value in Settings and then have ChangeImage pick the
 * sprite for what IsOn now returns.
 */
#include "game/ui/setting_buttons.hpp"

#include "engine/tween/tween_manager.hpp"
#include "game/core/settings.hpp"
#include "game/publisher/haptics.hpp"

namespace {
constexpr float kPanelFadeSeconds = 0.3f;
}  // namespace

void SettingButton::Awake() {
  MyButton::Awake();
  if (_settingsButton) _settingsButton->OnClick.Subscribe(this, &SettingButton::CloseSettings);
}

void SettingButton::OnDestroy() {
  MyButton::OnDestroy();
  if (_settingsButton) _settingsButton->OnClick.Unsubscribe(this, &SettingButton::CloseSettings);
}

void SettingButton::ClickButton() {
  MyButton::ClickButton();
  const bool wasOpen = isActivated;
  isActivated = !isActivated;
  FadePanel(!wasOpen);
}

void SettingButton::CloseSettings() {
  isActivated = false;
  FadePanel(false);
}

void SettingButton::FadePanel(bool open) {
  if (!childCanvas) return;
  engine::CanvasGroup* panel = childCanvas.Get();
  // The panel's input flags change only when the fade completes, through a Ref that is tested
  // first because the button may be gone by then.
  world().Tweens().Float(
      *panel, [panel] { return panel->Alpha(); }, [panel](float alpha) { panel->SetAlpha(alpha); }, open ? 1.0f : 0.0f,
      kPanelFadeSeconds,
      {.easing = engine::Ease::OutExpo, .onComplete = [self = engine::Ref<SettingButton>(this), open] {
         if (self) self->SetEnableClick(open);
       }});
}

void SettingButton::SetEnableClick(bool value) {
  if (!childCanvas) return;
  childCanvas->SetInteractable(value);
  childCanvas->SetBlocksRaycasts(value);
}

void SwitchButton::ChangeImage() {
  if (targetImage) targetImage->SetSprite(IsOn() ? onImage : offImage);
}

bool VibroButton::IsOn() const {
  return Settings::VibrationEnabled();
}

void VibroButton::ClickButton() {
  MyButton::ClickButton();
  const bool enabled = !Settings::VibrationEnabled();
  Settings::SetVibrationEnabled(enabled);
  // When switching on, the base click made its request while vibration was still off, so a tick is
  // requested again under the new setting.
  if (enabled) Brimlark::MyVibration::Haptic(MyHapticTypes::LightImpact);
  ChangeImage();
}

bool SoundButton::IsOn() const {
  return Settings::SoundEnabled();
}

void SoundButton::ClickButton() {
  MyButton::ClickButton();
  Settings::SetSoundEnabled(!Settings::SoundEnabled());
  ChangeImage();
}
