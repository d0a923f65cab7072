#pragma once

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_handle.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"

// The game's button: sits beside an engine::Button and turns its click (raised on release over the button) into
// OnClick with a light haptic tick. It can pop itself in and out with a scale animation and be greyed out.
class MyButton : public engine::Behaviour {
 public:
  // Raised on an accepted click, in the UI pass of the frame of the release.
  engine::Event<> OnClick;

  // Kills the running scale animation, scales the object uniformly to 1.25 over `scalerDuration` seconds and then
  // to 1 (`enable`) or 0 (not) over as long again. The object stays active either way: a hidden button has scale 0,
  // and a button scaled to 0 cannot be hit.
  void Show(bool enable);
  // Whether clicks are accepted; tints the image on the object white (true) or grey (false).
  void SetInteractable(bool value);

  // Level-file field: "scalerDuration" (seconds, 0.5 by default).
  template <class B>
  static void Describe(B& b) {
    b.Field("scalerDuration", &MyButton::scalerDuration);
  }

 protected:
  // Caches the image and the button of the object, accepts clicks, and makes ClickButton the button's listener.
  // Derived buttons that override it call it first.
  void Awake() override;
  // A click: ignored while not interactable; otherwise OnClick, then a LightImpact haptic request (it plays only
  // while vibration is enabled).
  virtual void ClickButton();
  void OnDestroy() override;

  float scalerDuration = 0.5f;

 private:
  engine::TweenHandle scalerTween;
  bool interactable = false;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> button;
};
