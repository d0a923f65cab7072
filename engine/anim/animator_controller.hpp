#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A marker in a state's clip: when playback passes `time`, the animator calls the method named `method` on the
// components of its object (see Animator).
struct AnimationEvent {
  float time = 0;  // normalised time in the state, [0, 1]: 0 is the first frame, 1 the end
  std::string method;
};

// One state of a controller: a clip of `length` seconds that plays once and holds its last frame, or loops.
struct AnimationState {
  std::string name;
  uint32_t id = 0;   // AnimationHash(name); filled in by AnimatorController::Create
  float length = 1;  // seconds, > 0
  bool loop = false;
  std::vector<AnimationEvent> events;  // sorted by time by AnimatorController::Create (stable for equal times)
};

// A float parameter that game code sets and the controller's blends read.
struct AnimationParameter {
  std::string name;
  uint32_t id = 0;  // AnimationHash(name); filled in by AnimatorController::Create
  float defaultValue = 0;
};

class AnimatorController;

struct AnimatorControllerResult {
  std::shared_ptr<const AnimatorController> controller;  // set when the definition is valid
  std::string error;                                     // otherwise what is wrong, naming the field; empty on success
};

// An animation state machine asset: the states an Animator can play and the float parameters it carries. Immutable
// once created and shared by every animator that uses it, so state and parameter references stay valid for as long
// as the controller lives.
class AnimatorController {
 public:
  struct Definition {
    std::vector<AnimationState> states;          // at least one; names unique and non-empty
    std::vector<AnimationParameter> parameters;  // names unique and non-empty; defaults finite
    std::string defaultState;                    // the state an animator enters first; empty means the first state
  };

  // Checks `definition` and builds the controller. Refused: no state, an empty or repeated name (or two names with
  // the same id), a length that is not a positive finite number of seconds, an event time outside [0, 1], an event
  // without a method name, a non-finite parameter default, or a default state that is not among the states.
  static AnimatorControllerResult Create(Definition definition);

  std::span<const AnimationState> States() const { return states_; }
  std::span<const AnimationParameter> Parameters() const { return parameters_; }
  // Index of the state the animator enters first.
  size_t DefaultStateIndex() const { return defaultState_; }

  // Index into States() / Parameters(), or -1 when there is no such name or id. Linear in the count; no allocation.
  int FindState(std::string_view name) const;
  int FindState(uint32_t id) const;
  int FindParameter(std::string_view name) const;
  int FindParameter(uint32_t id) const;

 private:
  AnimatorController() = default;

  std::vector<AnimationState> states_;
  std::vector<AnimationParameter> parameters_;
  size_t defaultState_ = 0;
};

}  // namespace engine
