#include "game/game_flow/level.hpp"

#include "engine/core/log.hpp"
#include "game/core/clickable.hpp"
#include "game/core/utils.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/publisher/haptics.hpp"

namespace {
// Time between the ghost's death and the loss, seconds of game time.
constexpr float kLosingDelay = 1.0f;
}  // namespace

void Level::Start() {
  startedAt = world().Time().Time();
  // The catalogue and the game controller react first, while the progress is still zero.
  OnLevelLoaded.Raise();

  _enemyController = world().FindObjectOfType<Enemy::Controller>();
  _playerController = world().FindObjectOfType<Player::Controller>();
  if (!_enemyController) engine::Log::Error("Level: no active Enemy.Controller; frights cannot win the level", this);
  if (!_playerController) engine::Log::Error("Level: no active Player.Controller; the level cannot be lost", this);

  levelProgress = LevelProgress(0, 0, _enemyController ? static_cast<float>(_enemyController->MaxFearAmount()) : 0);

  if (_enemyController) {
    _enemyController->BeingScared.Subscribe(this, &Level::OnEnemyBeingScared);
    _enemyController->Scared.Subscribe(this, &Level::OnEnemyScared);
  }
  if (_playerController) _playerController->Died.Subscribe(this, &Level::OnPlayerDied);
  Common::Clickable::Clicked.Subscribe(this, &Level::OnClickableClicked);
}

void Level::OnDestroy() {
  if (_enemyController) {
    _enemyController->BeingScared.Unsubscribe(this, &Level::OnEnemyBeingScared);
    _enemyController->Scared.Unsubscribe(this, &Level::OnEnemyScared);
  }
  if (_playerController) _playerController->Died.Unsubscribe(this, &Level::OnPlayerDied);
  Common::Clickable::Clicked.Unsubscribe(this, &Level::OnClickableClicked);
  DisarmSampleObjects();
}

void Level::StartGameProcess() {
  levelStarted = true;
  startedAt = world().Time().Time();
  if (!winSampleObject) return;
  winSampleObject->OnClick.Subscribe(this, &Level::WinSampleObject_OnClick);
  if (loseSampleObject) {
    loseSampleObject->OnClick.Subscribe(this, &Level::LoseSampleObject_OnClick);
  } else {
    engine::Log::Error("Level: a level with a winSampleObject needs a loseSampleObject", this);
  }
}

void Level::OnClickableClicked(const engine::RaycastHit& /*hit*/) {
  Brimlark::MyVibration::Haptic(MyHapticTypes::LightImpact);
}

void Level::OnEnemyBeingScared() {
  levelProgress.CurrentValue += 1;
  OnProgressUpdated.Raise(levelProgress);
}

void Level::OnEnemyScared() {
  // Judged when the fright's animation has finished, not when it began.
  if (levelProgress.Progress() >= 1) {
    Complete();
    Brimlark::MyVibration::Haptic(MyHapticTypes::Selection);
  }
}

void Level::OnPlayerDied() {
  Common::Utils* utils = Common::Utils::Instance();
  if (!utils) {
    engine::Log::Error("Level: no Common.Utils in the scene; the ghost's death cannot lose the level", this);
    return;
  }
  // The level may be gone or on its way out by then (a restart right after the death): a loss is only raised for a
  // level that is still in play.
  utils->RunAfter(kLosingDelay, [level = engine::Ref<Level>(this)] {
    if (!level || level->gameObject().IsDestroying()) return;
    level->OnLevelLosing.Raise();
    Brimlark::MyVibration::Haptic(MyHapticTypes::Failure);
  });
}

void Level::WinSampleObject_OnClick() {
  DisarmSampleObjects();
  if (helperText) helperText->SetActive(false);
  Complete();
}

// The play time stops at the first win: the level keeps listening after its outcome.
void Level::Complete() {
  if (!completedAt) completedAt = world().Time().Time();
  OnLevelCompleted.Raise();
}

double Level::PlayTime() const {
  return completedAt.value_or(world().Time().Time()) - startedAt;
}

void Level::LoseSampleObject_OnClick() {
  DisarmSampleObjects();
  OnLevelLosing.Raise();
}

void Level::DisarmSampleObjects() {
  if (winSampleObject) winSampleObject->OnClick.Unsubscribe(this, &Level::WinSampleObject_OnClick);
  if (loseSampleObject) loseSampleObject->OnClick.Unsubscribe(this, &Level::LoseSampleObject_OnClick);
}
