/*
 * Finds the action that Movement can run when the enemy arrives here.
 */
#include "game/enemy/waypoint.hpp"

namespace Enemy::Locomotion {

void Waypoint::Awake() {
  _arrivalAction = gameObject().GetComponent<IWaypointArrivalAction>();
}

}  // namespace Enemy::Locomotion
