/*
 * Polls the ghost in the late pass of each frame and drives a begin, paint, end cycle on its
 * renderers. Begin records their colours, Paint switches between that record and the tint, and End
 * repaints the record before dropping it.
 */
#include "game/feedback/ghost_flicker.hpp"

#include <cmath>

#include "game/ghost/player_controller.hpp"

namespace Feedback {

void GhostFlicker::LateUpdate() {
  // The level's ghost, found again after a level change.
  if (!_ghost) _ghost = world().FindObjectOfType<Player::Controller>(/*includeInactive=*/true);
  const bool doomed = _ghost && _ghost->IsExposedInAir();
  if (doomed && !_flickering) Begin();
  if (!doomed) {
    if (_flickering) End();
    return;
  }
  // At rate 6, 0.05 s after the start gives phase 0.3, so red; 0.1 s gives 0.6, the own colour;
  // 0.2 s gives 1.2, whose fraction 0.2 is red again.
  const double phase = (world().Time().Time() - _startTime) * _rate;
  Paint(phase - std::floor(phase) < 0.5);
}

void GhostFlicker::Begin() {
  _flickering = true;
  _startTime = world().Time().Time();
  _painted.clear();
  for (engine::Renderer* renderer : _ghost->gameObject().GetComponentsInChildren<engine::Renderer>(true))
    _painted.push_back({renderer, renderer->Material().BaseColor()});
}

void GhostFlicker::Paint(bool red) {
  _red = red;
  for (const Painted& painted : _painted) {
    if (!painted.renderer) continue;
    // The tint keeps each part's own opacity: a see-through sheet stays see-through.
    const engine::Color tinted{_tint.r, _tint.g, _tint.b, painted.color.a};
    painted.renderer->Material().SetBaseColor(red ? tinted : painted.color);
  }
}

void GhostFlicker::End() {
  Paint(false);
  _painted.clear();
  _flickering = false;
}

}  // namespace Feedback
