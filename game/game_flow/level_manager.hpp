#pragma once

#include <memory>
#include <vector>

#include "engine/assets/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_flow/random_no_repeate.hpp"

// The level catalogue in the game scene: creates the level to play under the level parent, removes the previous one,
// relays the level's outcome to the game controller, and advances the persisted progression (Statistics) when a level
// is won. After the whole catalogue has been won once, the next position starts over from 0 or, with
// levelRandomizerAfterAllLevelsCompleted, is drawn by a RandomNoRepeate.
//
// Each event is raised at most once per loaded level. Main thread only.
class LevelManager : public engine::Behaviour {
 public:
  // The current level was won; the progression has been advanced already.
  engine::Event<> OnLevelCompleted;
  // The current level was lost; the progression is untouched, so the same position is played again.
  engine::Event<> OnLevelNotPassed;
  // The current level reached its start step.
  engine::Event<> OnLevelLoaded;

  // Unloads the current level and creates the one at the stored position (Statistics::CurrentLevelNumber), or the
  // debug level of a debug catalogue, under the level parent and at its world position. A stored position outside
  // the catalogue plays position 0, with a warning, and 0 is stored in its place.
  void LoadLevel();
  // Unloads the current level and creates catalogue entry `id` [0, Levels().size()), debug switch or not; the current
  // position is left as it is. For the developer tools. An id outside the catalogue is an error and changes nothing.
  void LoadLevel(int id);
  // When there is a live current level: destroys the scene's main camera component at once (every level brings its
  // own), stops listening to the level, whose outcome no longer counts, and destroys the level object at the end of
  // the frame, or at once when `editor` is true.
  void UnloadLevel(bool editor);
  // Advances the progression after a win: the player's level number + 1, and the next catalogue position stored.
  void IncreaseLevelNumber();

  // The level in play; null before the first load and once it has been destroyed.
  Level* CurrentLevel() const { return _currentLevel.Get(); }
  void SetCurrentLevel(Level* level) { _currentLevel = level; }
  // The catalogue's levels (empty without a catalogue).
  const std::vector<engine::TemplateRef>& Levels() const;
  // Whether the catalogue plays its debug level every time.
  bool IsDebugCatalogue() const { return levelContainer && levelContainer->IsDebug(); }

  // Scene-file fields: "levelContainer" (asset path of a catalogue file), "levelParent" (object path),
  // "levelRandomizerAfterAllLevelsCompleted" (bool, default false).
  template <class B>
  static void Describe(B& b) {
    b.Field("levelContainer", &LevelManager::levelContainer);
    b.Field("levelParent", &LevelManager::levelParent);
    b.Field("levelRandomizerAfterAllLevelsCompleted", &LevelManager::levelRandomizerAfterAllLevelsCompleted);
  }

 protected:
  // Starts the position generator over the catalogue and tells the analytics facade the catalogue's size and the
  // randomizer switch.
  void Start() override;
  // Detaches from the level still in play, which may outlive this component.
  void OnDestroy() override;

 private:
  // Creates `levelTemplate` under the level parent and waits for its start step.
  void CreateLevel(const engine::Template& levelTemplate);
  void Detach(Level& level);

  void LevelLoaded();
  void CurrentLevel_OnLevelCompleted();
  void CurrentLevel_OnLevelLosing();

  std::shared_ptr<const LevelContainer> levelContainer;
  engine::Ref<engine::Transform> levelParent;
  bool levelRandomizerAfterAllLevelsCompleted = false;
  int currentLevelNumber = 0;
  RandomNoRepeate randomLevelNumber;
  engine::Ref<Level> _currentLevel;
  // The current level has reported its outcome: it is not listened to any more. Its events stay subscribed until it
  // is unloaded, since the outcome arrives while the level raises them and changing them then would copy them.
  bool _outcomeReported = false;
};
