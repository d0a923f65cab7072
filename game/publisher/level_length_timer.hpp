#pragma once

#include "engine/core/world.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"

// Times the level in play in whole seconds of game time, from MyAnalyticsManager's level start to its level finish.
// Listens while enabled; the count is a routine of this component.
class LevelLengthTimer : public engine::Behaviour {
 public:
  // Whole seconds since the last level start (0 before any); stays where it stopped at the level's finish.
  static inline float Value = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLevelStart();
  void OnLevelFinish();
  static engine::Task CountSeconds();

  engine::TaskHandle _timer;
};
