/*
 * Turns a fright of the enemy into two animations, the fill of one division and a swell of the
 * whole bar. Both tween a plain float member, and the update callback copies it to the width or
 * the scale.
 */
#include "game/ui/fear_progress_bar.hpp"

#include <cmath>

#include "engine/tween/tween_manager.hpp"
#include "game/enemy/enemy_controller.hpp"

namespace UI {

void Division::Awake() {
  if (gameObject().transform().ChildCount() > 0)
    _fillRectTransform = transform().Child(0).gameObject().GetComponent<engine::RectTransform>();
  // The laid-out width has to be read before Clear sets it to 0, or later fills would have 0 as
  // their target.
  if (_fillRectTransform) _fullWidth = _fillRectTransform->Width();
  Clear();
}

void Division::Clear() {
  _filled = false;
  _tween.Kill();
  SetFillWidth(0);
}

void Division::Fill() {
  _tween = world().Tweens().Float(
      *this, [this] { return _width; }, [this](float width) { _width = width; }, _fullWidth, _duration,
      {.onUpdate = [this] { SetFillWidth(_width); },
       .onComplete =
           [this] {
             // Only the animated value goes back to 0, ready for another Fill; the element keeps
             // the width it was last given.
             _width = 0;
             _filled = true;
           },
       .onKill = [this] { _width = 0; }});
}

void Division::SetFillWidth(float width) {
  if (_fillRectTransform) _fillRectTransform->SetWidth(width);
}

void FearProgressBar::Awake() {
  for (Division* division : gameObject().GetComponentsInChildren<Division>()) _divisions.emplace_back(division);
  _enemyController = world().FindObjectOfType<Enemy::Controller>();
  if (_enemyController) _enemyController->BeingScared.Subscribe(this, &FearProgressBar::OnEnemyBeingScared);
}

void FearProgressBar::OnDestroy() {
  if (_enemyController) _enemyController->BeingScared.Unsubscribe(this, &FearProgressBar::OnEnemyBeingScared);
}

void FearProgressBar::OnEnemyBeingScared() {
  if (!_enemyController) return;
  // The pulse comes before the range check, so a fright without a division still swells the bar.
  // Fear 3 fills _divisions[2].
  Pulse();
  const int fear = _enemyController->CurrentFearAmount();
  if (fear < 1 || fear > static_cast<int>(_divisions.size())) return;
  if (Division* division = _divisions[static_cast<size_t>(fear - 1)].Get()) division->Fill();
}

void FearProgressBar::Pulse() {
  // Killed before the new tween starts, because onKill puts the scale back to 1.
  _pulse.Kill();
  _pulseProgress = 0;
  _pulse = world().Tweens().Float(
      *this, [this] { return _pulseProgress; }, [this](float progress) { _pulseProgress = progress; }, 1,
      _pulseDuration,
      {.easing = engine::Ease::Linear,
       .onUpdate = [this] { SetPulse(_pulseProgress); },
       .onComplete = [this] { SetPulse(0); },
       .onKill = [this] { SetPulse(0); }});
}

// With _pulseScale 1.15, progress 0.5 gives the peak of 1.15 and 0.25 gives about 1.106. The tween
// is linear, so the sine alone shapes the swell.
void FearProgressBar::SetPulse(float progress) {
  // Up and back down in one smooth swell: the scale is 1 at both ends.
  const float size = 1 + (_pulseScale - 1) * std::sin(progress * 3.14159265f);
  transform().SetLocalScale({size, size, 1});
}

}  // namespace UI
