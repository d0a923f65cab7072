/*
 * Turns each tap verdict into a tween on a ring taken from a fixed pool. Awake fills the pool and
 * subscribes, Start re-anchors the rings, and from then on each verdict reaches Show. Show takes
 * the next ring in turn, resets it and starts a tween that calls Draw on every update and hides
 * the ring at the end.
 */
#include "game/ui/tap_ripples.hpp"

#include "engine/tween/tween_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/feedback/tap_verdict.hpp"

namespace UI {

void TapRipples::Awake() {
  for (engine::Transform* child : transform().Children()) {
    auto* image = child->gameObject().GetComponent<engine::Image>();
    if (!image) continue;
    child->gameObject().SetActive(false);
    _rings.push_back({image});
  }
  Feedback::TapVerdict::TapAnswered.Subscribe(this, &TapRipples::OnTapAnswered);
  Feedback::TapVerdict::TapIgnored.Subscribe(this, &TapRipples::OnTapIgnored);
}

void TapRipples::Start() {
  for (const Ring& ring : _rings)
    if (auto* rect = ring.image ? ring.image->gameObject().GetComponent<engine::RectTransform>() : nullptr)
      rect->SetAnchors({0, 0}, {0, 0});
}

void TapRipples::OnDestroy() {
  Feedback::TapVerdict::TapAnswered.Unsubscribe(this, &TapRipples::OnTapAnswered);
  Feedback::TapVerdict::TapIgnored.Unsubscribe(this, &TapRipples::OnTapIgnored);
}

void TapRipples::Show(engine::Vec2 pixel, bool answered) {
  // Without rings the modulo below would divide by zero.
  if (_rings.empty()) return;
  Ring& ring = _rings[_next];
  _next = (_next + 1) % _rings.size();
  engine::Image* image = ring.image.Get();
  if (!image) return;

  // When taps outrun the pool this ring is still playing. Its old tween would go on writing
  // `progress` and could hide the ring halfway through the new run.
  ring.tween.Kill();
  image->gameObject().SetActive(true);
  auto* rect = image->gameObject().GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  // Screen pixels become canvas units: with a scale factor of 2, pixel (300, 100) lands at (150,
  // 50).
  if (rect) rect->SetAnchoredPosition(pixel / (canvas ? canvas->ScaleFactor() : 1.0f));
  ring.color = answered ? _answeredColor : _ignoredColor;
  ring.progress = 0;
  Draw(ring);

  // The rings are fixed after Awake, so `ring` stays where it is; the tween goes with this component.
  ring.tween = world().Tweens().Float(
      *this, [&ring] { return ring.progress; }, [&ring](float progress) { ring.progress = progress; }, 1, _duration,
      {.onUpdate = [this, &ring] { Draw(ring); },
       .onComplete =
           [&ring] {
             if (ring.image) ring.image->gameObject().SetActive(false);
           }});
}

void TapRipples::Draw(Ring& ring) {
  engine::Image* image = ring.image.Get();
  if (!image) return;
  const float size = _startScale + (_endScale - _startScale) * ring.progress;
  image->transform().SetLocalScale({size, size, 1});
  engine::Color color = ring.color;
  // Scales the colour's own alpha, so a ring of alpha 0.85 is drawn at 0.425 halfway through.
  color.a *= 1 - ring.progress;
  image->SetColor(color);
}

}  // namespace UI
