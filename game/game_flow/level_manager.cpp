#include "game/game_flow/level_manager.hpp"

#include <string>
#include <utility>

#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "game/core/saturating.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/publisher/analytics_manager.hpp"

const std::vector<engine::TemplateRef>& LevelManager::Levels() const {
  static const std::vector<engine::TemplateRef> kNone;
  return levelContainer ? levelContainer->Levels() : kNone;
}

void LevelManager::Start() {
  const int count = static_cast<int>(Levels().size());
  randomLevelNumber.Init(count);
  MyAnalyticsManager::_totalUniqueLevelsCount = count;
  MyAnalyticsManager::_levelRandomizer = levelRandomizerAfterAllLevelsCompleted;
  // Every win stores the progression.
  Statistics::ReserveKeys();
}

void LevelManager::OnDestroy() {
  if (Level* level = CurrentLevel()) {
    level->OnLevelLoaded.Unsubscribe(this, &LevelManager::LevelLoaded);
    Detach(*level);
  }
}

void LevelManager::LoadLevel() {
  if (!levelContainer) {
    engine::Log::Error("LevelManager: no levelContainer is set; no level can be loaded", this);
    return;
  }
  UnloadLevel(false);
  currentLevelNumber = Statistics::CurrentLevelNumber();
  if (levelContainer->IsDebug()) return CreateLevel(*levelContainer->DebugLevel());

  const int count = static_cast<int>(Levels().size());
  if (count == 0) {
    engine::Log::Error("LevelManager: the level catalogue is empty; no level can be loaded", this);
    return;
  }
  // A catalogue shortened since the position was stored starts over rather than indexing past its end. The corrected
  // position is stored too, so that what is reported and saved is the level actually played.
  if (currentLevelNumber < 0 || currentLevelNumber >= count) {
    engine::Log::Warning("LevelManager: the stored level position " + std::to_string(currentLevelNumber) +
                             " is not in the catalogue of " + std::to_string(count) + " levels; playing position 0",
                         this);
    currentLevelNumber = 0;
    Statistics::SetCurrentLevelNumber(currentLevelNumber);
  }
  CreateLevel(*Levels()[static_cast<size_t>(currentLevelNumber)]);
}

void LevelManager::LoadLevel(int id) {
  if (id < 0 || id >= static_cast<int>(Levels().size())) {
    engine::Log::Error("LevelManager: there is no level " + std::to_string(id) + " in the catalogue of " +
                           std::to_string(Levels().size()) + " levels",
                       this);
    return;
  }
  UnloadLevel(false);
  CreateLevel(*Levels()[static_cast<size_t>(id)]);
}

void LevelManager::UnloadLevel(bool editor) {
  Level* level = CurrentLevel();
  if (!level) return;
  // Every level brings the camera that shows it: the departing one goes now, so that the next level's objects find
  // their own camera while they are created.
  if (engine::Camera* camera = engine::Camera::Main(world())) world().DestroyImmediate(*camera);
  // Whatever the departing level still raises (a loss pending since the ghost died) is no outcome of the next one.
  level->OnLevelLoaded.Unsubscribe(this, &LevelManager::LevelLoaded);
  Detach(*level);
  if (editor) {
    world().DestroyImmediate(level->gameObject());
  } else {
    world().Destroy(level->gameObject());
  }
}

void LevelManager::CreateLevel(const engine::Template& levelTemplate) {
  engine::Transform* parent = levelParent.Get();
  auto created = engine::Instantiate(world(), levelTemplate, parent);
  if (!created) {
    engine::Log::Error("LevelManager: " + created.Error().Text(), this);
    return;
  }
  engine::GameObject& root = **created;
  if (parent) root.transform().SetPosition(parent->Position());
  _currentLevel = root.GetComponent<Level>();  // the catalogue's loader made sure there is one
  _currentLevel->OnLevelLoaded.Subscribe(this, &LevelManager::LevelLoaded);
}

void LevelManager::Detach(Level& level) {
  level.OnLevelCompleted.Unsubscribe(this, &LevelManager::CurrentLevel_OnLevelCompleted);
  level.OnLevelLosing.Unsubscribe(this, &LevelManager::CurrentLevel_OnLevelLosing);
}

void LevelManager::LevelLoaded() {
  Level& level = *CurrentLevel();
  level.OnLevelLoaded.Unsubscribe(this, &LevelManager::LevelLoaded);
  level.OnLevelCompleted.Subscribe(this, &LevelManager::CurrentLevel_OnLevelCompleted);
  level.OnLevelLosing.Subscribe(this, &LevelManager::CurrentLevel_OnLevelLosing);
  _outcomeReported = false;
  OnLevelLoaded.Raise();
}

void LevelManager::CurrentLevel_OnLevelCompleted() {
  // A level reports at most one outcome here.
  if (std::exchange(_outcomeReported, true)) return;
  IncreaseLevelNumber();
  OnLevelCompleted.Raise();
}

void LevelManager::CurrentLevel_OnLevelLosing() {
  if (std::exchange(_outcomeReported, true)) return;
  OnLevelNotPassed.Raise();
}

void LevelManager::IncreaseLevelNumber() {
  const int count = static_cast<int>(Levels().size());
  const int playerLevel = SaturatingIncrement(Statistics::PlayerLevel());
  bool completedNow = false;
  int next = 0;
  if (Statistics::AllLevelsCompleted() && levelRandomizerAfterAllLevelsCompleted) {
    next = randomLevelNumber.GetAvailable();
  } else if (currentLevelNumber > count - 2) {
    // The last entry (or beyond) was won: the catalogue starts over or is drawn from.
    next = levelRandomizerAfterAllLevelsCompleted ? randomLevelNumber.GetAvailable() : 0;
    completedNow = true;
  } else {
    next = currentLevelNumber + 1;
  }
  currentLevelNumber = next;
  Statistics::SetProgression(playerLevel, next, completedNow);
}
