/*
 * Drives the level picker through stored progress and scene loads: a choice is written to
 * Statistics, then the active scene is loaded again to play it. Wire must run first, since it
 * supplies the buttons the handlers hang on. The reset button works in two steps, and the other
 * actions cancel a reset that is waiting for its second tap.
 */
#include "game/dev_tools/dev_panel.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/game_flow/statistics.hpp"

namespace DevTools {
namespace {

constexpr const char* kResetText = "RESET PROGRESS";
constexpr const char* kConfirmText = "TAP AGAIN TO RESET";

}  // namespace

void Panel::Wire(Parts parts) {
  _parts = std::move(parts);
  if (_parts.toggle) _parts.toggle->OnClick().Subscribe(this, &Panel::Toggle);
  if (_parts.next) _parts.next->OnClick().Subscribe(this, &Panel::PlayNext);
  if (_parts.reset) _parts.reset->OnClick().Subscribe(this, &Panel::ResetProgress);
  // Each handler keeps its own index and a Ref to the panel, tested before use, so a press after
  // the panel is gone does nothing and OnDestroy needs no matching unsubscribe.
  for (size_t i = 0; i < _parts.levels.size(); ++i)
    if (engine::Button* button = _parts.levels[i].Get())
      button->OnClick().Subscribe([self = engine::Ref<Panel>(this), position = static_cast<int>(i)] {
        if (self) self->Play(position);
      });
  // Also gives the reset button its first text.
  Disarm();
}

void Panel::OnDestroy() {
  if (_parts.toggle) _parts.toggle->OnClick().Unsubscribe(this, &Panel::Toggle);
  if (_parts.next) _parts.next->OnClick().Unsubscribe(this, &Panel::PlayNext);
  if (_parts.reset) _parts.reset->OnClick().Unsubscribe(this, &Panel::ResetProgress);
}

void Panel::Toggle() {
  Disarm();
  if (engine::GameObject* panel = _parts.panel.Get()) panel->SetActive(!panel->ActiveSelf());
}

void Panel::Play(int position) {
  Disarm();
  Statistics::SetCurrentLevelNumber(position);
  engine::Log::Info("Developer panel: playing catalogue position " + std::to_string(position));
  // The normal level change: the reloaded game scene loads the stored position.
  if (const engine::SceneInfo* scene = world().Scenes().ActiveScene()) world().Scenes().LoadScene(scene->buildIndex);
}

void Panel::PlayNext() {
  const int count = static_cast<int>(_parts.levels.size());
  if (count == 0) return;
  const int stored = Statistics::CurrentLevelNumber();
  // With 5 levels, a stored 3 plays 4, while 4, a negative number or anything past the end plays
  // 0.
  Play(stored >= 0 && stored < count - 1 ? stored + 1 : 0);
}

void Panel::ResetProgress() {
  if (!_resetArmed) {
    _resetArmed = true;
    if (_parts.resetLabel) _parts.resetLabel->SetText(kConfirmText);
    return;
  }
  Statistics::SetPlayerLevel(1);
  Statistics::SetAllLevelsCompleted(false);
  engine::Log::Info("Developer panel: progress reset");
  // Play also disarms, so the next reset needs two taps again.
  Play(0);
}

void Panel::Disarm() {
  _resetArmed = false;
  if (_parts.resetLabel) _parts.resetLabel->SetText(kResetText);
}

}  // namespace DevTools
