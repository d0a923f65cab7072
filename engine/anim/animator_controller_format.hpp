#pragma once

#include <string_view>

#include "engine/anim/animator_controller.hpp"

namespace engine {

// Reads the bytes of a controller file (format below). Pure: no I/O, no logging. Anything malformed - bad syntax, a
// member of the wrong type, an unknown member (a misspelt "lenght" would otherwise pass unnoticed), or a definition
// that AnimatorController::Create refuses - is answered with an error naming the field, never an exception.
AnimatorControllerResult ParseAnimatorController(std::string_view bytes);

// The file format: a JSON object.
//
//   {
//     "defaultState": "Idle",
//     "parameters": [{"name": "Speed", "default": 0}, {"name": "Turn"}],
//     "states": [
//       {"name": "Idle", "length": 2.0, "loop": true},
//       {"name": "Scared", "length": 1.5, "events": [{"time": 1, "method": "OnFrightenedAnimationFinished"}]}
//     ]
//   }
//
// "states" is required, with at least one state; each needs "name" and "length" (seconds). Optional, with their
// defaults: "defaultState" (the first state), "parameters" ([]), a parameter's "default" (0), a state's "loop"
// (false) and "events" ([]). An event's "time" is normalised, from 0 (first frame) to 1 (end of the clip).

}  // namespace engine
