#pragma once

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_handle.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Enemy {
class Controller;
}

namespace UI {

// One division of the fear bar. Its first child is the fill element, whose width grows from 0 to its laid-out
// width when the division fills.
class Division : public engine::Behaviour {
 public:
  // Empties the division: Filled false, a running fill killed, the fill element at width 0 (height kept).
  void Clear();
  // Grows the fill element from the current animated width to its full width over `_duration` seconds (the tweens'
  // default ease); Filled becomes true when the growth completes. The fill element stays at full width.
  void Fill();

  // True once a fill has completed; false at creation and after Clear.
  bool Filled() const { return _filled; }

  // Level-file field: "_duration" (seconds).
  template <class B>
  static void Describe(B& b) {
    b.Field("_duration", &Division::_duration);
  }

 protected:
  // Takes the fill element from the first child and its width as laid out, then Clear.
  void Awake() override;

 private:
  void SetFillWidth(float width);

  float _fullWidth = 0;
  float _duration = 0;
  // The animated width; 0 whenever no fill is running.
  float _width = 0;
  engine::Ref<engine::RectTransform> _fillRectTransform;
  engine::TweenHandle _tween;
  bool _filled = false;
};

// The fear bar: a row of divisions, the n-th filled at the enemy's n-th fright of the level. Frights beyond the
// number of divisions fill nothing. The bar is full when the level is won only if it has as many divisions as
// the enemy's maximum fear; nothing checks that. Every fright also pulses the whole bar: it swells to
// `_pulseScale` and back over `_pulseDuration` seconds.
class FearProgressBar : public engine::Behaviour {
 public:
  // Fills the division at the enemy's current fear amount (counting from 1), if there is one, and pulses the bar.
  void OnEnemyBeingScared();

  // Level-file fields: "_pulseScale" (default 1.15) and "_pulseDuration" (seconds, default 0.35).
  template <class B>
  static void Describe(B& b) {
    b.Field("_pulseScale", &FearProgressBar::_pulseScale);
    b.Field("_pulseDuration", &FearProgressBar::_pulseDuration);
  }

 protected:
  // Collects the active divisions under the bar (depth first) and listens to the scene's enemy.
  void Awake() override;
  void OnDestroy() override;

 private:
  void Pulse();
  void SetPulse(float progress);

  std::vector<engine::Ref<Division>> _divisions;
  engine::Ref<Enemy::Controller> _enemyController;
  float _pulseScale = 1.15f;
  float _pulseDuration = 0.35f;
  float _pulseProgress = 0;
  engine::TweenHandle _pulse;
};

}  // namespace UI
