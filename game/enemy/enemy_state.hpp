#pragma once

namespace Enemy {

// What the enemy is doing; the controller's state machine.
enum class State {
  Idle = 0,                   // standing at a waypoint before walking on; also the state before the first frame
  Patrolling = 1,             // walking the route
  CheckingSpoiledObject = 2,  // on the way to a spoiled object, looking at it, or waiting for its scare
  Scared = 3,                 // playing the fright
};

}  // namespace Enemy
