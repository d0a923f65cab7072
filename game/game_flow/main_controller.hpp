#pragma once

#include <functional>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particle_effect.hpp"
#include "game/game_flow/level_manager.hpp"
#include "game/game_flow/level_progress.hpp"
#include "game/ui/game_windows.hpp"

// The one place where the flow of play is decided: wires the window buttons to level actions, reacts to the level
// catalogue's three events, switches the windows, celebrates a win, requests haptics, reports to analytics, asks
// for an interstitial between levels and reloads the game scene to go on. Keeps no state between levels.
class MainController : public engine::Behaviour {
 public:
  // The tap-to-play button: the level starts.
  void StartLevel();
  // The restart buttons of the game window and the losing window.
  void RestartGame();
  // The victory window's continue button.
  void NextLevel();
  void LoadLevel() { levelManager->LoadLevel(); }
  // The continuation of every interstitial request: load the level and reload the game scene.
  void InterstitialClosed();

  // Scene-file fields: "sceneUI", "levelManager", "fireworksParticleSystem".
  template <class B>
  static void Describe(B& b) {
    b.Field("sceneUI", &MainController::sceneUI);
    b.Field("levelManager", &MainController::levelManager);
    b.Field("fireworksParticleSystem", &MainController::fireworksParticleSystem);
  }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void LevelManager_OnLevelLoaded();
  void LevelManager_OnLevelCompleted();
  void LevelManager_OnLevelNotPassed();
  void CurrentLevel_OnProgressUpdated(LevelProgress progress);
  void UnsubscribeProgress();
  std::function<void()> Continuation();

  engine::Ref<SceneUI> sceneUI;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<engine::ParticleEffect> fireworksParticleSystem;
};

// The boot scene's only job: open the game scene.
class Loader : public engine::Behaviour {
 public:
  static constexpr int kGameSceneIndex = 1;

 protected:
  void Start() override { world().Scenes().LoadScene(kGameSceneIndex); }
};
