#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "game/enemy/waypoint.hpp"

namespace Enemy::Locomotion {

// Arrival action: stand idle for `_delay` seconds, then walk on to `_nextWaypoint` (with its arrival action). Without
// a next waypoint the route ends here. Each execution starts its own task on the world's task runner, which nothing
// cancels but the runner's stop-all; the level pause does not hold its clock. If the enemy has meanwhile started to
// check a spoiled object, the controller refuses the order (with an error log) and the patrol is not resumed here.
class GotoNextWaypointAction : public engine::Behaviour, public IWaypointArrivalAction {
 public:
  void Execute(Enemy::Controller& controller) override;

  // Level-file fields: "_nextWaypoint" (a waypoint; may be left out) and "_delay" (seconds, default 2).
  template <class B>
  static void Describe(B& b) {
    b.Field("_nextWaypoint", &GotoNextWaypointAction::_nextWaypoint);
    b.Field("_delay", &GotoNextWaypointAction::_delay);
  }

 private:
  engine::Ref<Waypoint> _nextWaypoint;
  float _delay = 2;
};

// Arrival action: the enemy jumps at once to `_waypoint`, facing the way that waypoint's node faces, and carries on
// from there as if it had walked to it: the target's own arrival action runs within the same call.
class TeleportWaypointAction : public engine::Behaviour, public IWaypointArrivalAction {
 public:
  // Without a target waypoint (a level error) an error is logged and the enemy stays where it arrived.
  void Execute(Enemy::Controller& controller) override;
  // Where the enemy is put; null when the level sets none.
  Waypoint* Target() const { return _waypoint.Get(); }

  // Level-file field: "_waypoint" (a waypoint; required).
  template <class B>
  static void Describe(B& b) {
    b.Field("_waypoint", &TeleportWaypointAction::_waypoint);
  }

 private:
  engine::Ref<Waypoint> _waypoint;
};

}  // namespace Enemy::Locomotion
