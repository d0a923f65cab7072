/*
 * Passes an engine button's click on to OnClick while the interactable flag is set, and animates
 * the object's scale in two legs.
 */
#include "game/ui/my_button.hpp"

#include "engine/tween/tween_manager.hpp"
#include "game/publisher/haptics.hpp"

namespace {
constexpr float kPopScale = 1.25f;
constexpr engine::Color kInteractableTint{1, 1, 1, 1};
constexpr engine::Color kNotInteractableTint{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void MyButton::Awake() {
  image = gameObject().GetComponent<engine::Image>();
  button = gameObject().GetComponent<engine::Button>();
  interactable = true;
  if (button) button->OnClick().Subscribe(this, &MyButton::ClickButton);
}

void MyButton::OnDestroy() {
  if (button) button->OnClick().Unsubscribe(this, &MyButton::ClickButton);
}

void MyButton::ClickButton() {
  if (!interactable) return;
  OnClick.Raise();
  Brimlark::MyVibration::Haptic(MyHapticTypes::LightImpact);
}

void MyButton::Show(bool enable) {
  scalerTween.Kill();
  // The second leg is started by the first one's end and stored in the same handle, so a later
  // Show can kill whichever is running. At the default 0.5 s, a full pop takes 1 s.
  scalerTween = world().Tweens().Scale(transform(), kPopScale, scalerDuration, {.onComplete = [this, enable] {
                                         scalerTween =
                                             world().Tweens().Scale(transform(), enable ? 1.0f : 0.0f, scalerDuration);
                                       }});
}

void MyButton::SetInteractable(bool value) {
  // The image is looked up here in case this runs before Awake has cached it.
  if (!image) image = gameObject().GetComponent<engine::Image>();
  interactable = value;
  if (image) image->SetColor(value ? kInteractableTint : kNotInteractableTint);
}
