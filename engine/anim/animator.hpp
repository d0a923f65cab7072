#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_hash.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/core/component.hpp"

namespace engine {

class AnimationSystem;

// Plays the states of an AnimatorController on its object and fires their events. The AnimationSystem advances it
// once per frame, by the frame's scaled time × Speed(), while it is enabled and its object active in the hierarchy;
// a disabled animator keeps its state and time, does not advance and fires nothing.
//
// Time. A state's normalised time runs from 0 (first frame) to 1 (end of the clip) over the state's length. A
// looping state goes on past 1: the integer part counts the loops completed, the fraction is the place in the clip.
// A non-looping state stops at 1 and holds its last frame.
//
// Events. An event at normalised time t fires exactly once each time playback passes t: once per loop of a looping
// state, once per pass even when one long frame spans several loops, and once in all for a non-looping state (t = 1
// fires when the end is reached). The start point counts as passed on the first frame that moves playback on, so an
// event at the time a state is played from fires then, and a state frozen at speed 0 fires nothing. Events of one
// frame fire in playback order. During a cross-fade both states advance: the outgoing one up to the moment the
// transition completes, firing its events until then, and the incoming one from its start, firing its own; the
// outgoing state's events of a frame come before the incoming state's.
//
// An event calls the method of its name on every component of this object whose registered type has such a method
// (TypeBuilder::Method), enabled or not; when none has it, nothing happens. Those methods may do anything. When one
// plays or cross-fades a state, replaces the controller, disables this animator, deactivates its object or destroys it
// at once (DestroyImmediate), the rest of the frame's events of this animator are dropped; a deferred Destroy lets the
// frame finish as usual.
//
// Names. A state or parameter name (or id) that the controller lacks is logged as an error, once per name or id for
// this animator, and the call is ignored.
class Animator final : public Component {
 public:
  // Id of a state or parameter name, for the id overloads below; computing it once saves the hashing per call.
  static constexpr uint32_t StringToHash(std::string_view name) { return AnimationHash(name); }

  // Fields in template files (registered by RegisterAnimationComponents):
  //   "controller"    asset path of a controller file (see animator_controller_format.hpp), or null for none
  //   "speed"         playback rate (default 1; a negative one is logged at Awake and taken as 0)
  //   "initialState"  the state to start in (default: the controller's default state)
  template <class B>
  static void Describe(B& b) {
    b.Field("controller", &Animator::controller_);
    b.Field("speed", &Animator::speed_);
    b.Field("initialState", &Animator::initialState_);
  }

  // --- set-up ----------------------------------------------------------------------------------------------------
  // The controller to play (may be null: then the animator plays nothing). Resets the parameters to their defaults.
  // On an awake animator it also enters the initial state at time 0 at once; otherwise that happens at Awake, unless
  // a state has been played by then.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }
  // The state entered when the controller is applied; empty (the default) means the controller's default state. A
  // name the controller lacks is logged and the default state is used. Takes effect at the next SetController or
  // Awake.
  void SetInitialState(std::string name) { initialState_ = std::move(name); }
  const std::string& InitialState() const { return initialState_; }

  // --- playback --------------------------------------------------------------------------------------------------
  // Plays `state` at once from `normalizedTime` (clamped to [0, 1]), dropping any running transition. Playing the
  // state that is already playing restarts it.
  void Play(std::string_view state, float normalizedTime = 0);
  void Play(uint32_t stateId, float normalizedTime = 0);
  // Starts a transition to `state` lasting `normalizedDuration` × that state's length (a fraction of the target
  // state's length, not seconds), the target starting from `normalizedTime` (clamped to [0, 1]). The outgoing state
  // is the one playing now, or the target of a transition already running (which is dropped, with its own outgoing
  // state). Cross-fading to the playing state fades into a fresh start of it. A duration of 0 or less is a Play.
  void CrossFade(std::string_view state, float normalizedDuration, float normalizedTime = 0);
  void CrossFade(uint32_t stateId, float normalizedDuration, float normalizedTime = 0);

  // Playback rate, 1 by default; 0 freezes the animation where it is. Negative or non-finite values are refused
  // (the speed stays as it was).
  float Speed() const { return speed_; }
  void SetSpeed(float speed);

  // --- parameters ------------------------------------------------------------------------------------------------
  void SetFloat(std::string_view name, float value);
  void SetFloat(uint32_t id, float value);
  // The parameter's value; 0 for an unknown one.
  float GetFloat(std::string_view name) const;
  float GetFloat(uint32_t id) const;

  // --- state -----------------------------------------------------------------------------------------------------
  // The state playing (the outgoing one during a transition), or null with no controller. Valid while the
  // controller is.
  const AnimationState* CurrentState() const;
  // Normalised time of CurrentState() (see Time above); 0 with no controller.
  double NormalizedTime() const { return current_.time; }
  bool IsInTransition() const { return transitioning_; }
  // The target of the running transition, or null when none runs.
  const AnimationState* NextState() const;
  // Normalised time of NextState(); 0 when no transition runs.
  double NextNormalizedTime() const { return transitioning_ ? next_.time : 0; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  // Where one state is in its playback.
  struct Playback {
    int state = -1;            // index into the controller's states; -1 for none
    double time = 0;           // normalised; see Time above
    bool startPassed = false;  // the start point's events have had their chance to fire
  };

  // Called by the AnimationSystem once per frame with the frame's scaled duration, seconds.
  void Advance(float dt);
  // Moves `playback` on by `seconds` of state time and fires the events passed. Returns false when an event
  // callback destroyed, disabled or deactivated this animator or started another playback: the caller must then
  // stop at once (this animator may be gone).
  bool AdvancePlayback(const AnimatorController& controller, Playback& playback, double seconds);

  void ResetParameters();
  void EnterInitialState();
  void BeginPlayback(int state, float normalizedTime);
  void StartTransition(int state, float normalizedDuration, float normalizedTime);
  int ResolveState(std::string_view name) const;
  int ResolveState(uint32_t id) const;
  int ResolveParameter(std::string_view name) const;
  int ResolveParameter(uint32_t id) const;
  // Logs the error once per name (or id) for this animator.
  void ReportMissing(std::string_view kind, std::string_view name) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::string initialState_;
  float speed_ = 1;
  std::vector<float> parameters_;  // parallel to the controller's parameters

  Playback current_;
  Playback next_;  // the incoming state while transitioning_
  bool transitioning_ = false;
  double transitionElapsed_ = 0;   // seconds of animator time
  double transitionDuration_ = 0;  // seconds, > 0 while transitioning_
  // Moves on with every Play, CrossFade and SetController, so that a frame's event loop sees an event callback
  // replace the playback it walks.
  uint32_t playbackGeneration_ = 0;

  mutable std::vector<std::string> reported_;  // names and ids already logged as missing

  AnimationSystem* system_ = nullptr;  // set while registered for ticking
  size_t systemIndex_ = 0;
};

}  // namespace engine
