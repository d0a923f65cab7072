#pragma once

#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "game/core/contracts.hpp"
#include "game/core/singleton.hpp"

namespace Enemy {
class Controller;
}

namespace Managers {

// The rules of one level, reached by the level's objects as a singleton: the spoiled objects the enemy still has to
// visit, the announcement of each newly spoiled one, pausing every pausable of the level while a mini-game runs, and
// a log line when the enemy's fear reaches 100 percent. It does not decide the outcome; Level does.
//
// One lives in every level template. Its creation and destruction steps are its own and skip the singleton base's:
// it is registered by the first Instance() search, and its destruction never stops later levels' searches. The enemy
// and every pausable must be active when it is created. Main thread only.
class LevelManager final : public Common::Singleton<LevelManager> {
 public:
  // An object was added to the spoiled list; subscribers find it as the last element of SpoiledObjects().
  engine::Event<Common::ISpoilableObject&> ObjectSpoiled;

  // Spoiled objects not yet visited, in the order they were spoiled, without duplicates. The reference stays valid
  // for the manager's lifetime and reflects later additions and removals; an entry reads null once its object is
  // destroyed.
  const std::vector<engine::Ref<Common::ISpoilableObject>>& SpoiledObjects() const { return _spoilableObjects; }

  // Appends `spoiledObj` unless it is listed already, raises ObjectSpoiled and logs "<name> <color=yellow>
  // spoiled</color>" with the object's transform as context. A listed object changes nothing.
  void AddSpoiledObject(Common::ISpoilableObject& spoiledObj);
  // Removes the first occurrence; an absent object changes nothing.
  void RemoveSpoiledObject(Common::ISpoilableObject& spoilableObject);

  // IsPaused becomes true (false), then every pausable gathered at creation is paused (resumed), in order. Not
  // counted: a second Pause pauses again, one Resume resumes everything.
  void Pause();
  void Resume();
  bool IsPaused() const { return _isPaused; }
  void SetIsPaused(bool paused) { _isPaused = paused; }

  // The ghost was killed by light. The level's outcome is Level's to decide, so nothing happens here.
  void OnPlayerExposedToLight() {}

 protected:
  // Finds the enemy, listens to its Scared and gathers the pausables of the active objects. Does not register
  // with the singleton base.
  void Awake() override;
  // Stops listening to the enemy. Leaves the singleton base's state alone.
  void OnDestroy() override;

 private:
  void OnEnemyScared();
  void OnWon();

  std::vector<engine::Ref<Common::ISpoilableObject>> _spoilableObjects;
  engine::Ref<Enemy::Controller> _enemyController;
  // First IPausable of every object active at creation, in the world's object order; fixed from then on.
  std::vector<engine::Ref<Common::IPausable>> _pausables;
  bool _isPaused = false;
};

}  // namespace Managers
