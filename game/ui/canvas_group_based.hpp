#pragma once

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/ui/canvas_group.hpp"

namespace UI {

// A window of the interface, shown and hidden by fading the alpha of one canvas group that covers all of its
// elements. A show may wait a delay first; the window's input (the group's blocks-raycasts and interactable flags) is
// switched on only once the fade-in has finished, and off only once the fade-out has finished, so a window never takes
// a tap while it is appearing and still catches taps while it disappears.
//
// Usable as it is, and the base of the level's windows, which override Enable to show their buttons along. Timings
// come from the scene ("showDelay", "fadeInDuration", "fadeOutDuration", seconds, default 0) and apply whenever a
// caller passes a negative delay or duration.
//
// One pending-step slot: a delayed show and a delayed input switch share it, and whichever is started last cancels
// the one pending. Delayed steps are routines of the window's object: deactivating it drops them.
class CanvasGroupBased : public engine::Behaviour {
 public:
  // Raised when a show or hide takes effect, with the new shown state.
  engine::Event<bool> OnEnableAll;
  // Raised when the window's input is switched on or off, with the new state.
  engine::Event<bool> OnEnableInteractable;

  // Shows (`value` true) or hides the window. A negative `delay` means `showDelay`; a negative `duration` means
  // `fadeInDuration` for a show and `fadeOutDuration` for a hide; 0 means at once. A show with a positive delay waits
  // it out first (IsShown keeps the previous state meanwhile); a hide never waits. When the show or hide takes
  // effect: IsShown changes, the alpha fades to 1 or 0 over the duration (set at once when it is not positive; an
  // earlier fade still running is not stopped), OnEnableAll(value) is raised, and then EnableInteractable(value,
  // duration) runs.
  virtual void Enable(bool value, float delay, float duration);
  // Enable(value, -1, -1), through the override of the window.
  void Enable0(bool value) { Enable(value, -1, -1); }
  // Switches the window's input after `duration` seconds (taking the pending-step slot), or at once when it is not
  // positive: blocks-raycasts, then interactable, set to `enabled`; OnEnableInteractable(enabled) raised;
  // OnEnableEnd(enabled) called.
  void EnableInteractable(bool enabled, float duration);
  // Raises OnEnableAll(value) and changes nothing else.
  void DoEnable(bool value) { OnEnableAll.Raise(value); }

  // The state of the last show or hide that took effect; false at start.
  bool IsShown() const { return _isShown; }

  // Level-file fields: "canvasGroup" (the window's CanvasGroup), "showDelay", "fadeInDuration", "fadeOutDuration".
  template <class B>
  static void Describe(B& b) {
    b.Field("canvasGroup", &CanvasGroupBased::canvasGroup);
    b.Field("showDelay", &CanvasGroupBased::showDelay);
    b.Field("fadeInDuration", &CanvasGroupBased::fadeInDuration);
    b.Field("fadeOutDuration", &CanvasGroupBased::fadeOutDuration);
  }

 protected:
  // Makes the reusable waits of the three configured lengths; windows that override it call it first.
  void Awake() override;
  // Called when a show or hide has fully taken effect (the input switched); empty here.
  virtual void OnEnableEnd(bool /*value*/) {}
  void SetIsShown(bool shown) { _isShown = shown; }

 private:
  // Step 3 of a show or hide: what happens when it takes effect.
  void Apply(bool value, float duration);
  // Cancels the pending step and starts `task` in the slot.
  void Schedule(engine::Task task);
  static engine::Task ApplyAfter(CanvasGroupBased* window, engine::WaitSeconds wait, bool value, float duration);
  static engine::Task EnableInteractableAfter(CanvasGroupBased* window, engine::WaitSeconds wait, bool enabled);

  engine::Ref<engine::CanvasGroup> canvasGroup;
  float showDelay = 0;
  float fadeInDuration = 0;
  float fadeOutDuration = 0;
  engine::WaitSeconds showDelayWPS;
  engine::WaitSeconds fadeInDurationWPS;
  engine::WaitSeconds fadeOutDurationWPS;
  engine::TaskHandle _pendingStep;
  bool _isShown = false;
};

}  // namespace UI
