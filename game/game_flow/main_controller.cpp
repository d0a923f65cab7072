/*
 * Turns button clicks and level events into window switches, analytics calls and reloads. Start
 * needs sceneUI and levelManager to be set; the fireworks and the current level may be absent.
 * Each loaded level's progress feeds the progress bar until the level is won, lost or restarted.
 * Restart and continue both ask for an interstitial, whose callback loads a level and then reloads
 * the active scene.
 */
#include "game/game_flow/main_controller.hpp"

#include <string>

#include "game/dev_tools/developer_tools.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/publisher/ads_manager.hpp"
#include "game/publisher/analytics_manager.hpp"
#include "game/publisher/haptics.hpp"
#include "game/publisher/rate_us_manager.hpp"
#include "game/ui/money_handler.hpp"
#include "game/ui/my_button.hpp"

void MainController::Awake() {
  world().SetTargetFrameRate(60);
  if (levelManager) DevTools::InstallIfWanted(world(), *levelManager);
}

void MainController::Start() {
  UI::GameWindow& gameWindow = *sceneUI->GameWindow();
  gameWindow.TapToPlayButton()->OnClick.Subscribe(this, &MainController::StartLevel);
  gameWindow.RestartButton()->OnClick.Subscribe(this, &MainController::RestartGame);
  sceneUI->VictoryWindow()->ContinueButton()->OnClick.Subscribe(this, &MainController::NextLevel);
  sceneUI->LosingWindow()->RestartButton()->OnClick.Subscribe(this, &MainController::RestartGame);
  levelManager->OnLevelLoaded.Subscribe(this, &MainController::LevelManager_OnLevelLoaded);
  levelManager->OnLevelCompleted.Subscribe(this, &MainController::LevelManager_OnLevelCompleted);
  levelManager->OnLevelNotPassed.Subscribe(this, &MainController::LevelManager_OnLevelNotPassed);
  // Comes after all the subscriptions, so that an event raised during the load already finds its
  // handler.
  levelManager->LoadLevel();
}

void MainController::LevelManager_OnLevelLoaded() {
  if (fireworksParticleSystem) {
    fireworksParticleSystem->Stop();
    fireworksParticleSystem->gameObject().SetActive(false);
  }
  // Progress is an event of the level object, not of the catalogue, so every newly loaded level
  // has to be subscribed to again.
  if (Level* level = levelManager->CurrentLevel())
    level->OnProgressUpdated.Subscribe(this, &MainController::CurrentLevel_OnProgressUpdated);
  sceneUI->VictoryWindow()->Enable(false, -1, -1);
  sceneUI->GameWindow()->Enable(true, -1, -1);
  sceneUI->GameWindow()->TapToPlayButton()->gameObject().SetActive(true);
  MyAnalyticsManager::LevelStart(std::to_string(Statistics::CurrentLevelNumber()), "default", "easy");
}

void MainController::StartLevel() {
  sceneUI->GameWindow()->TapToPlayButton()->gameObject().SetActive(false);
  if (Level* level = levelManager->CurrentLevel()) level->StartGameProcess();
}

void MainController::CurrentLevel_OnProgressUpdated(LevelProgress progress) {
  sceneUI->GameWindow()->UpdateProgressBar(progress);
}

void MainController::UnsubscribeProgress() {
  // A loss followed by the losing window's restart button comes through here twice; the second
  // time there is no subscription left to remove.
  if (Level* level = levelManager->CurrentLevel())
    level->OnProgressUpdated.Unsubscribe(this, &MainController::CurrentLevel_OnProgressUpdated);
}

void MainController::LevelManager_OnLevelCompleted() {
  UnsubscribeProgress();
  if (fireworksParticleSystem) {
    fireworksParticleSystem->gameObject().SetActive(true);
    // Switching the object on may already have started the effect; the test avoids a second Play
    // on top of it.
    if (!fireworksParticleSystem->IsPlaying()) fireworksParticleSystem->Play();
  }
  sceneUI->GameWindow()->Enable(false, -1, -1);
  sceneUI->VictoryWindow()->Enable(true, -1, -1);
  RateUsManager::IncreaseNumberOfSessions();
  Brimlark::MyVibration::Haptic(MyHapticTypes::Selection);
  MyAnalyticsManager::LevelWin(0);
}

void MainController::LevelManager_OnLevelNotPassed() {
  UnsubscribeProgress();
  sceneUI->GameWindow()->Enable(false, -1, -1);
  sceneUI->LosingWindow()->Enable(true, -1, -1);
  Brimlark::MyVibration::Haptic(MyHapticTypes::Selection);
  MyAnalyticsManager::LevelFailed(0, 0);
}

void MainController::RestartGame() {
  UnsubscribeProgress();
  // This handler also serves the game window's restart button, so the losing window may not be
  // open at this point.
  sceneUI->LosingWindow()->Enable(false, -1, -1);
  MyAnalyticsManager::LevelRestart(false);
  MyAdsManager::InterstitialShow(Continuation(), "Restart");
}

void MainController::NextLevel() {
  // Saved before the interstitial is requested, so the money is stored even if the callback never
  // comes.
  MoneyHandler::SaveMoneyData();
  MyAdsManager::InterstitialShow(Continuation(), "Next Level");
}

std::function<void()> MainController::Continuation() {
  // An advertisement may close after this controller is gone (the adapter holds the callback): check first.
  return [self = engine::Ref<MainController>(this)] {
    if (self) self->InterstitialClosed();
  };
}

void MainController::InterstitialClosed() {
  levelManager->LoadLevel();
  // The reload re-creates this controller, the catalogue and the windows; the level just created goes with them.
  world().Scenes().LoadScene(world().Scenes().ActiveScene()->buildIndex);
}
