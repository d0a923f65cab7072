#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"

namespace UI {

// Dims the scene a little while the level waits for "tap to play", so the player sees that it waits for them: the
// Image on this object (a full-screen fill) fades to `_alpha` while `_tapToPlayButton` is active, and back to clear
// over `_fadeDuration` seconds once the button is gone. Images take no pointer, so the fill stops no tap.
// Main thread only.
class WaitingDim : public engine::Behaviour {
 public:
  // The fill's opacity now.
  float Alpha() const;

  // Level-file fields: "_tapToPlayButton" (object path), "_alpha" (default 0.35) and "_fadeDuration" (seconds,
  // default 0.25).
  template <class B>
  static void Describe(B& b) {
    b.Field("_tapToPlayButton", &WaitingDim::_tapToPlayButton);
    b.Field("_alpha", &WaitingDim::_alpha);
    b.Field("_fadeDuration", &WaitingDim::_fadeDuration);
  }

 protected:
  // Takes the Image and starts it clear.
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::GameObject> _tapToPlayButton;
  float _alpha = 0.35f;
  float _fadeDuration = 0.25f;
  engine::Ref<engine::Image> _image;
};

}  // namespace UI
