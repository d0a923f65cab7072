/*
 * Keeps one counting routine per level, started and stopped by the two level events while the
 * component is enabled.
 */
#include "game/publisher/level_length_timer.hpp"

#include "game/publisher/analytics_manager.hpp"

void LevelLengthTimer::OnEnable() {
  MyAnalyticsManager::OnLevelStart.Subscribe(this, &LevelLengthTimer::OnLevelStart);
  MyAnalyticsManager::OnLevelFinish.Subscribe(this, &LevelLengthTimer::OnLevelFinish);
}

void LevelLengthTimer::OnDisable() {
  MyAnalyticsManager::OnLevelStart.Unsubscribe(this, &LevelLengthTimer::OnLevelStart);
  MyAnalyticsManager::OnLevelFinish.Unsubscribe(this, &LevelLengthTimer::OnLevelFinish);
}

void LevelLengthTimer::OnLevelStart() {
  // Ends a count still running from an unfinished level; two routines would add 2 each second.
  world().Tasks().Stop(_timer);
  Value = 0;
  _timer = world().Tasks().StartRoutine(*this, CountSeconds());
}

void LevelLengthTimer::OnLevelFinish() {
  world().Tasks().Stop(_timer);
}

engine::Task LevelLengthTimer::CountSeconds() {
  for (;;) {
    // Waiting first counts completed seconds only: 3.5 gives 3.
    co_yield engine::WaitSeconds{1};
    Value += 1;
  }
}
