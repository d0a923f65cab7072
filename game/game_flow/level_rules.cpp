/*
 * Keeps two lists for one level: the spoiled objects, which change during play, and the pausables,
 * which Awake gathers in one scan of the world so that Pause and Resume need no search. Spoiled
 * objects are told apart by address, so two objects of the same name are two entries. The enemy's
 * Scared event, subscribed in Awake and dropped in OnDestroy, leads to no more than a log line.
 */
#include "game/game_flow/level_rules.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "game/enemy/enemy_controller.hpp"

namespace Managers {

void LevelManager::Awake() {
  _spoilableObjects.clear();
  _enemyController = world().FindObjectOfType<Enemy::Controller>();
  if (_enemyController) {
    _enemyController->Scared.Subscribe(this, &LevelManager::OnEnemyScared);
  } else {
    engine::Log::Error("Managers.LevelManager: the level has no active Enemy.Controller; no win will be logged", this);
  }
  // Room for every object of the level to be spoiled, switched on yet or not, so that a spoil does not allocate.
  size_t spoilables = 0;
  for (const auto& object : world().Objects()) {
    if (!object) continue;
    if (object->GetComponent<Common::ISpoilableObject>()) ++spoilables;
    // The count above takes in inactive objects too; from here on they are skipped, so an object
    // switched on later is not among the pausables.
    if (!object->ActiveInHierarchy()) continue;
    if (auto* pausable = object->GetComponent<Common::IPausable>()) _pausables.emplace_back(pausable);
  }
  _spoilableObjects.reserve(spoilables);
}

void LevelManager::OnDestroy() {
  if (_enemyController) _enemyController->Scared.Unsubscribe(this, &LevelManager::OnEnemyScared);
}

void LevelManager::AddSpoiledObject(Common::ISpoilableObject& spoiledObj) {
  if (std::find(_spoilableObjects.begin(), _spoilableObjects.end(), &spoiledObj) != _spoilableObjects.end()) return;
  _spoilableObjects.emplace_back(&spoiledObj);
  ObjectSpoiled.Raise(spoiledObj);
  engine::Transform& node = spoiledObj.transform();
  engine::Log::Info({node.gameObject().Name(), " <color=yellow> spoiled</color>"}, &node);
}

void LevelManager::RemoveSpoiledObject(Common::ISpoilableObject& spoilableObject) {
  const auto found = std::find(_spoilableObjects.begin(), _spoilableObjects.end(), &spoilableObject);
  // Erasing moves the later entries down, which keeps the order of spoiling.
  if (found != _spoilableObjects.end()) _spoilableObjects.erase(found);
}

void LevelManager::Pause() {
  // The flag changes first, so a pausable that asks IsPaused during its own Pause already gets
  // true.
  _isPaused = true;
  for (const auto& pausable : _pausables)
    if (pausable) pausable->Pause();
}

void LevelManager::Resume() {
  _isPaused = false;
  for (const auto& pausable : _pausables)
    if (pausable) pausable->Resume();
}

void LevelManager::OnEnemyScared() {
  // Whole passes through the maximum: 100 from the maximum up to just below twice it.
  if (_enemyController->FearPercentage() == 100.0f) OnWon();
}

void LevelManager::OnWon() {
  engine::Log::Info("<color=green>Won!</color>");
}

}  // namespace Managers
