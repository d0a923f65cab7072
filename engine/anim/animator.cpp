/*
 * Plays a controller's states and fires their events by method name. Play and CrossFade look a
 * state up, then set current_ alone or next_ beside it; Advance moves these forward and ends a
 * fade by making next_ the current one. Calls that replace the playback raise playbackGeneration_,
 * which tells an advance in progress that an event callback has redirected it. Time is counted in
 * lengths of the state, so 2.25 in a looping state is a quarter into its third loop. Parameters
 * are only stored and read here; they do not choose the state.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/number_text.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// Limits a start time to 0..1: 1.7 becomes 1 and -0.2 becomes 0. NaN and both infinities give 0,
// since clamping would let NaN through.
double ClampStartTime(float normalizedTime) {
  return std::isfinite(normalizedTime) ? std::clamp(static_cast<double>(normalizedTime), 0.0, 1.0) : 0.0;
}

std::string IdText(uint32_t id) {
  return "with id " + std::to_string(id);
}

std::string NameText(std::string_view name) {
  return "named \"" + std::string(name) + "\"";
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Must follow the assignment above, as the defaults are read from the new controller.
  ResetParameters();
  // Names missing from the old controller may be there in the new one.
  reported_.clear();
  current_ = {};
  next_ = {};
  transitioning_ = false;
  // Raised even when no state is entered below, so that an advance whose callback called this
  // stops at once.
  ++playbackGeneration_;
  // Before waking nothing is entered; Awake does it.
  if (IsAwake()) EnterInitialState();
}

void Animator::Awake() {
  // A template writes its fields straight into the members before Awake, so this completes what SetController and
  // SetSpeed would have done.
  if (speed_ < 0) {
    Log::Error("Animator on \"" + Name() + "\": speed " + ShortestText(speed_) + " is negative; using 0", this);
    speed_ = 0;
  }
  // The counts differ when the controller was written straight into the member. When they agree,
  // values set before waking are kept.
  if (controller_ && parameters_.size() != controller_->Parameters().size()) ResetParameters();
  // A state played before the animator woke (on an inactive object) is kept.
  if (current_.state < 0) EnterInitialState();
}

void Animator::OnEnable() {
  world().Animation().Register(*this, world().CountOfType<Animator>());
}

void Animator::OnDisable() {
  // Null while the animator is not registered.
  if (system_) system_->Unregister(*this);
}

void Animator::ResetParameters() {
  parameters_.clear();
  if (controller_)
    for (const AnimationParameter& parameter : controller_->Parameters()) parameters_.push_back(parameter.defaultValue);
}

// An initial state name that the controller lacks is logged, and the default state is entered
// instead.
void Animator::EnterInitialState() {
  if (!controller_) return;
  int state = static_cast<int>(controller_->DefaultStateIndex());
  if (!initialState_.empty())
    if (const int found = ResolveState(initialState_); found >= 0) state = found;
  BeginPlayback(state, 0);
}

// --- playback --------------------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalizedTime) {
  if (const int index = ResolveState(state); index >= 0) BeginPlayback(index, normalizedTime);
}

void Animator::Play(uint32_t stateId, float normalizedTime) {
  if (const int index = ResolveState(stateId); index >= 0) BeginPlayback(index, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, float normalizedTime) {
  if (const int index = ResolveState(state); index >= 0) StartTransition(index, normalizedDuration, normalizedTime);
}

void Animator::CrossFade(uint32_t stateId, float normalizedDuration, float normalizedTime) {
  if (const int index = ResolveState(stateId); index >= 0) StartTransition(index, normalizedDuration, normalizedTime);
}

// Cuts to the state at once, dropping any fade. The false marks the start time as not yet played,
// so an event lying exactly on it fires in the first advance.
void Animator::BeginPlayback(int state, float normalizedTime) {
  current_ = {state, ClampStartTime(normalizedTime), false};
  next_ = {};
  transitioning_ = false;
  ++playbackGeneration_;
}

void Animator::StartTransition(int state, float normalizedDuration, float normalizedTime) {
  // The fade's length is a fraction of the target state's length: 0.25 of a 2-second state is 0.5
  // seconds.
  const double duration = static_cast<double>(normalizedDuration) * controller_->States()[state].length;
  // With no usable duration (zero, negative or not finite), or nothing to fade from, this is a
  // plain cut. The negated form also catches NaN.
  if (!(std::isfinite(duration) && duration > 0) || current_.state < 0) {
    BeginPlayback(state, normalizedTime);
    return;
  }
  // Interrupting a transition: fade from where it was heading.
  if (transitioning_) current_ = next_;
  next_ = {state, ClampStartTime(normalizedTime), false};
  transitioning_ = true;
  transitionElapsed_ = 0;
  transitionDuration_ = duration;
  ++playbackGeneration_;
}

// A negative or non-finite speed is ignored and the former one stays.
void Animator::SetSpeed(float speed) {
  if (std::isfinite(speed) && speed >= 0) speed_ = speed;
}

void Animator::Advance(float dt) {
  const double step = static_cast<double>(dt) * speed_;
  // A step of zero, from a paused clock or speed 0, leaves even the events at the start time
  // waiting for the first real step.
  if (!controller_ || current_.state < 0 || !(step > 0)) return;
  // Keeps the states and event names alive for this frame even if a callback replaces the controller.
  const std::shared_ptr<const AnimatorController> controller = controller_;

  if (!transitioning_) {
    AdvancePlayback(*controller, current_, step);
    return;
  }
  // The outgoing state plays only until the transition completes.
  const double outgoing = std::min(step, transitionDuration_ - transitionElapsed_);
  // With 0.4 of a 0.5-second fade elapsed and a step of 0.2, the outgoing state plays 0.1 seconds
  // and the incoming one the full 0.2. On false the animator may be gone, so no member may be read
  // after it.
  if (!AdvancePlayback(*controller, current_, outgoing)) return;
  if (!AdvancePlayback(*controller, next_, step)) return;
  transitionElapsed_ += step;
  if (transitionElapsed_ >= transitionDuration_) {
    current_ = next_;
    next_ = {};
    transitioning_ = false;
  }
}

// Moves one playback forward and fires the events it passes. At time 0.9 in a looping 2-second
// state, 0.6 seconds lead to 1.2: an event at 0.95 fires in loop 0, then one at 0.1 fires at 1.1.
// Returns false when a callback destroyed, disabled or redirected the animator, and the caller
// must then stop.
bool Animator::AdvancePlayback(const AnimatorController& controller, Playback& playback, double seconds) {
  const AnimationState& state = controller.States()[playback.state];
  const double from = playback.time;
  const double to = state.loop ? from + seconds / state.length : std::min(from + seconds / state.length, 1.0);
  const bool includeFrom = !playback.startPassed;
  // Stored before any event fires, since a callback may replace or destroy the playback.
  playback.time = to;
  playback.startPassed = true;
  // A non-looping state resting at 1 ends here, so its last events do not repeat.
  if (state.events.empty() || (to <= from && !includeFrom)) return true;

  // An event at t lies at k + t in loop k; a non-looping state has loop 0 only.
  const ObjectHandle self = Handle();
  const uint32_t generation = playbackGeneration_;
  const double firstLoop = state.loop ? std::floor(from) : 0;
  const double lastLoop = state.loop ? std::floor(to) : 0;
  for (double loop = firstLoop; loop <= lastLoop; loop += 1) {
    for (const AnimationEvent& event : state.events) {
      const double at = loop + event.time;
      // The range excludes its start and includes its end, so an event exactly on the border of
      // two steps fires once, in the earlier one.
      if (at < from || (at == from && !includeFrom)) continue;
      if (at > to) break;  // events are sorted by time
      system_->FireEvent(gameObject(), event.method);
      // Nothing of this animator may be touched before it is known to be alive.
      if (!Object::IsLive(self) || !IsActiveAndEnabled() || playbackGeneration_ != generation) return false;
    }
  }
  return true;
}

// --- parameters ------------------------------------------------------------------------------------------------

void Animator::SetFloat(std::string_view name, float value) {
  if (const int index = ResolveParameter(name); index >= 0) parameters_[index] = value;
}

void Animator::SetFloat(uint32_t id, float value) {
  if (const int index = ResolveParameter(id); index >= 0) parameters_[index] = value;
}

// An unknown parameter is logged and reads as 0.
float Animator::GetFloat(std::string_view name) const {
  const int index = ResolveParameter(name);
  return index >= 0 ? parameters_[index] : 0.0f;
}

float Animator::GetFloat(uint32_t id) const {
  const int index = ResolveParameter(id);
  return index >= 0 ? parameters_[index] : 0.0f;
}

// --- state -----------------------------------------------------------------------------------------------------

const AnimationState* Animator::CurrentState() const {
  // During a fade this is still the outgoing state. The pointer leads into the controller and is
  // good only as long as that lives.
  return controller_ && current_.state >= 0 ? &controller_->States()[current_.state] : nullptr;
}

const AnimationState* Animator::NextState() const {
  // Needs no check of the controller: a fade starts only after a state was found in one, and
  // SetController ends it.
  return transitioning_ ? &controller_->States()[next_.state] : nullptr;
}

// --- look-ups --------------------------------------------------------------------------------------------------

int Animator::ResolveState(std::string_view name) const {
  // Having no controller counts as not finding the name, so callers test only for a negative
  // index.
  const int index = controller_ ? controller_->FindState(name) : -1;
  if (index < 0) ReportMissing("state", NameText(name));
  return index;
}

int Animator::ResolveState(uint32_t id) const {
  const int index = controller_ ? controller_->FindState(id) : -1;
  if (index < 0) ReportMissing("state", IdText(id));
  return index;
}

int Animator::ResolveParameter(std::string_view name) const {
  const int index = controller_ ? controller_->FindParameter(name) : -1;
  if (index < 0) ReportMissing("parameter", NameText(name));
  return index;
}

int Animator::ResolveParameter(uint32_t id) const {
  const int index = controller_ ? controller_->FindParameter(id) : -1;
  if (index < 0) ReportMissing("parameter", IdText(id));
  return index;
}

// Logs each missing item once until the controller is replaced, so a call repeated every frame
// does not flood the log. The key is the text itself, so one state missed by name and by id is
// reported twice.
void Animator::ReportMissing(std::string_view kind, std::string_view what) const {
  std::string key = std::string(kind) + " " + std::string(what);
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
  Log::Error(
      "Animator on \"" + Name() + "\": no " + key + (controller_ ? " in its controller" : " (it has no controller)"),
      this);
  reported_.push_back(std::move(key));
}

}  // namespace engine
