/*
 * Carries out what an enemy does on reaching a waypoint: a coroutine idles it and later sends it
 * on, or it is moved at once and ordered to the target.
 */
#include "game/enemy/waypoint_actions.hpp"

#include "engine/core/log.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/enemy/enemy_movement.hpp"

namespace Enemy::Locomotion {
namespace {

// Both objects are taken as Refs by value, so the coroutine holds its own handles across the wait
// and can test them on waking.
engine::Task IdleThenWalkOn(engine::Ref<Enemy::Controller> controller, engine::Ref<Waypoint> next, float delay) {
  controller->Idle();
  co_yield engine::WaitSeconds{delay};
  // The level may have been replaced meanwhile.
  if (controller && next) controller->GoToWaypoint(*next);
}

}  // namespace

void GotoNextWaypointAction::Execute(Enemy::Controller& controller) {
  if (!_nextWaypoint) return;
  world().Tasks().Start(*this, IdleThenWalkOn(&controller, _nextWaypoint, _delay));
}

void TeleportWaypointAction::Execute(Enemy::Controller& controller) {
  if (!_waypoint) {
    engine::Log::Error(gameObject().Name() + ": the teleport has no target waypoint", this);
    return;
  }
  // An enemy without a Movement is not moved, but still gets the order below.
  if (Movement* movement = controller.gameObject().GetComponent<Movement>())
    movement->TeleportFacing(_waypoint->Position(), _waypoint->transform().Forward());
  controller.GoToWaypoint(*_waypoint);
}

}  // namespace Enemy::Locomotion
