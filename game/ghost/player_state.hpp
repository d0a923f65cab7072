#pragma once

namespace Player {

// What the ghost is doing; shared with the objects it possesses. The numbers are part of the game's data.
enum class State {
  Idle = 0,         // floating in place, facing the viewer
  Moving = 1,       // flying to a tapped point
  Possessing = 2,   // flying into an object and vanishing into it; stays so inside a scaring object until spoiled
  Unpossesing = 3,  // coming out of an object, until the unpossession animation ends
  Hidden = 4,       // inside a hiding place
  Spoiling = 5,     // inside an object being spoiled (a scaring object's last moment, or a running mini-game)
  Dead = 6,         // killed by light
};

}  // namespace Player
