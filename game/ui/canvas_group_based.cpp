/*
 * Takes a show or hide through up to two timed steps. Enable fills in default timings and may
 * wait, Apply records the state and starts the fade, and EnableInteractable switches input when
 * the fade time has passed. Both waits are routines started through Schedule, and they come back
 * into the same methods once the time is up.
 */
#include "game/ui/canvas_group_based.hpp"

#include "engine/tween/tween_manager.hpp"

namespace UI {

void CanvasGroupBased::Awake() {
  showDelayWPS = engine::WaitSeconds{showDelay};
  fadeInDurationWPS = engine::WaitSeconds{fadeInDuration};
  fadeOutDurationWPS = engine::WaitSeconds{fadeOutDuration};
}

void CanvasGroupBased::Enable(bool value, float delay, float duration) {
  if (delay < 0) delay = showDelay;
  if (duration < 0) duration = value ? fadeInDuration : fadeOutDuration;

  if (value && delay > 0) {
    // A defaulted delay was copied from showDelay, so the exact float comparison holds and the
    // ready-made wait is reused.
    const engine::WaitSeconds wait = delay == showDelay ? showDelayWPS : engine::WaitSeconds{delay};
    Schedule(ApplyAfter(this, wait, value, duration));
    return;
  }
  Apply(value, duration);
}

void CanvasGroupBased::Apply(bool value, float duration) {
  _isShown = value;
  const float alpha = value ? 1.0f : 0.0f;
  if (canvasGroup) {
    if (duration > 0) {
      engine::CanvasGroup* group = canvasGroup.Get();
      world().Tweens().Float(
          *group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, alpha, duration);
    } else {
      canvasGroup->SetAlpha(alpha);
    }
  }
  // _isShown is already set, so listeners that read IsShown see the new state, though the fade and
  // the input switch may still be ahead.
  OnEnableAll.Raise(value);
  EnableInteractable(value, duration);
}

void CanvasGroupBased::EnableInteractable(bool enabled, float duration) {
  if (duration > 0) {
    engine::WaitSeconds wait{duration};
    if (duration == fadeInDuration) {
      wait = fadeInDurationWPS;
    } else if (duration == fadeOutDuration) {
      wait = fadeOutDurationWPS;
    }
    Schedule(EnableInteractableAfter(this, wait, enabled));
    return;
  }
  if (canvasGroup) {
    canvasGroup->SetBlocksRaycasts(enabled);
    canvasGroup->SetInteractable(enabled);
  }
  OnEnableInteractable.Raise(enabled);
  OnEnableEnd(enabled);
}

void CanvasGroupBased::Schedule(engine::Task task) {
  engine::TaskRunner& tasks = world().Tasks();
  tasks.Stop(_pendingStep);
  _pendingStep = tasks.StartRoutine(*this, std::move(task));
}

engine::Task CanvasGroupBased::ApplyAfter(CanvasGroupBased* window, engine::WaitSeconds wait, bool value,
                                          float duration) {
  co_yield wait;
  window->Apply(value, duration);
}

engine::Task CanvasGroupBased::EnableInteractableAfter(CanvasGroupBased* window, engine::WaitSeconds wait,
                                                       bool enabled) {
  co_yield wait;
  // Zero takes the immediate branch; passing a positive duration here would schedule another wait
  // instead of switching the input.
  window->EnableInteractable(enabled, 0);
}

}  // namespace UI
