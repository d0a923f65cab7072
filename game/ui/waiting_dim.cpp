/*
 * Moves the Image's alpha a step towards its target each frame; the Image's own colour is the only
 * record of the fade's progress, so a button that toggles midway turns the fade round from where
 * it stands.
 */
#include "game/ui/waiting_dim.hpp"

#include <algorithm>

namespace UI {

void WaitingDim::Awake() {
  _image = gameObject().GetComponent<engine::Image>();
  if (!_image) return;
  engine::Color color = _image->GetColor();
  color.a = 0;
  _image->SetColor(color);
}

float WaitingDim::Alpha() const {
  return _image ? _image->GetColor().a : 0;
}

void WaitingDim::LateUpdate() {
  if (!_image) return;
  const float target = _tapToPlayButton && _tapToPlayButton->ActiveInHierarchy() ? _alpha : 0;
  // With alpha 0.35 and a duration of 0.25 s, a frame of 0.05 s moves 0.07. A duration of zero or
  // less covers the whole way in one frame.
  const float step = _fadeDuration > 0 ? _alpha * world().Time().DeltaTime() / _fadeDuration : _alpha;
  engine::Color color = _image->GetColor();
  color.a = color.a < target ? std::min(target, color.a + step) : std::max(target, color.a - step);
  _image->SetColor(color);
}

}  // namespace UI
