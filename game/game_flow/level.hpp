#pragma once

#include <optional>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/game_flow/level_progress.hpp"
#include "game/game_flow/sample_level_object.hpp"

namespace Enemy {
class Controller;
}
namespace Player {
class Controller;
}

// The root component of a level template. At its start step it announces itself (OnLevelLoaded), finds the level's
// enemy and ghost, and from then on decides the outcome: every fright of the enemy raises the progress, a finished
// fright that brings the progress to 1 completes the level, and the ghost's death loses it one second later. Every
// tap on a tappable object asks for a light haptic tick. Two optional sample objects win or lose it by a tap.
//
// The level's navigation data is the engine's NavSurface on the same root: it is registered while the level is
// enabled and removed when it is disabled or destroyed, which is what the enemy walks on.
//
// The level keeps listening after an outcome; the catalogue detaches after the first. A level holds exactly one
// active Enemy::Controller and one active Player::Controller. Main thread only.
class Level : public engine::Behaviour {
 public:
  // The start step was reached. Handlers run before the level looks for its enemy: the progress is still zero.
  engine::Event<> OnLevelLoaded;
  // The level was won (a finished fright at progress >= 1, or the win sample object).
  engine::Event<> OnLevelCompleted;
  // The level was lost (1 s of game time after the ghost died, or the lose sample object).
  engine::Event<> OnLevelLosing;
  // The enemy's fear rose: frights so far, between 0 and the enemy's maximum fear.
  engine::Event<LevelProgress> OnProgressUpdated;

  // The player tapped "tap to play": the play time starts, and the sample objects are armed when the level has a win
  // sample object.
  void StartGameProcess();

  // Seconds of game time from "tap to play" (or from the level's start step, when it was never tapped) to the win,
  // or to now while the level is in play.
  double PlayTime() const;
  // The time a good player wins in, seconds; 0 when the level sets none.
  float ParTime() const { return parTime; }

  // Level-file fields: "winSampleObject", "loseSampleObject" (SampleLevelObject references; a level with a win
  // sample object must have a lose one too), "helperText" (an object, hidden when the win sample object is tapped),
  // "parTime" (seconds, 0 or left out for none).
  template <class B>
  static void Describe(B& b) {
    b.Field("winSampleObject", &Level::winSampleObject);
    b.Field("loseSampleObject", &Level::loseSampleObject);
    b.Field("helperText", &Level::helperText);
    b.Field("parTime", &Level::parTime);
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnEnemyBeingScared();
  void OnEnemyScared();
  void OnPlayerDied();
  void OnClickableClicked(const engine::RaycastHit& hit);
  void WinSampleObject_OnClick();
  void LoseSampleObject_OnClick();
  void DisarmSampleObjects();
  void Complete();

  engine::Ref<Enemy::Controller> _enemyController;
  engine::Ref<Player::Controller> _playerController;
  engine::Ref<SampleLevelObject> winSampleObject;
  engine::Ref<SampleLevelObject> loseSampleObject;
  engine::Ref<engine::GameObject> helperText;
  bool levelStarted = false;
  float parTime = 0;
  double startedAt = 0;
  std::optional<double> completedAt;
  LevelProgress levelProgress;
};
