/*
 * Fills the level windows with their content around the shared fade. The Enable overrides run the
 * base first, then pass the new state to their buttons and refresh their texts, which are read at
 * that moment from the statistics, the level or the ghost. SceneUI passes group operations on to
 * whichever windows are set.
 */
#include "game/ui/game_windows.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/publisher/ads_manager.hpp"

namespace UI {

void GameWindow::Enable(bool value, float delay, float duration) {
  // With a delay the base call only schedules the show, so the lines below can run while IsShown
  // still gives the previous state.
  CanvasGroupBased::Enable(value, delay, duration);
  if (settingsButton) settingsButton->Show(value);
  if (restartButton) restartButton->Show(value);
  if (Enabled()) {
    UpdateLevelText();
    ResetProgressBar();
  }
}

void GameWindow::UpdateLevelText() {
  if (currentLevelText) currentLevelText->SetText({"LEVEL ", std::to_string(Statistics::PlayerLevel())});
}

void GameWindow::ResetProgressBar() {
  if (progressImage) progressImage->SetFillAmount(0);
}

void GameWindow::UpdateProgressBar(LevelProgress levelProgress) {
  if (progressImage) progressImage->SetFillAmount(levelProgress.Progress());
}

void VictoryWindow::Enable(bool value, float delay, float duration) {
  CanvasGroupBased::Enable(value, delay, duration);
  if (continueButton) continueButton->Show(value);
  if (Enabled()) UpdateLevelText();
  if (value) ShowStars();
}

int VictoryWindow::Stars(double playTime, float parTime) {
  // The par check comes first because with a par of 0 a positive time would otherwise earn one
  // star. With a par of 60, 60 s gives 3 stars, 90 s gives 2 and anything longer gives 1.
  if (parTime <= 0 || playTime <= parTime) return 3;
  return playTime <= 1.5 * parTime ? 2 : 1;
}

void VictoryWindow::ShowStars() {
  const Level* level = world().FindObjectOfType<Level>();
  // Without a level in the scene the window shows full stars.
  const int stars = level ? Stars(level->PlayTime(), level->ParTime()) : 3;
  engine::Log::Info("Stars: " + std::to_string(stars));
  if (!starsText) return;
  std::string line;
  for (int star = 0; star < 3; ++star) line += std::string(star ? " " : "") + (star < stars ? "★" : "☆");
  starsText->SetText(line);
}

void VictoryWindow::UpdateLevelText() {
  if (completedLevelNumberText)
    completedLevelNumberText->SetText({"LEVEL ", std::to_string(Statistics::PlayerLevel() - 1), " COMPLETED"});
}

void VictoryWindow::RewardedLoaded(bool /*flag*/) {}

void VictoryWindow::OnEnable() {
  MyAdsManager::RewardedEnable(engine::Event<bool>::Handler(this, &VictoryWindow::RewardedLoaded));
}

void VictoryWindow::OnDisable() {
  // Names the same object and method as the registration in OnEnable; change the two together.
  MyAdsManager::RewardedDisable(engine::Event<bool>::Handler(this, &VictoryWindow::RewardedLoaded));
}

void LosingWindow::Enable(bool value, float delay, float duration) {
  CanvasGroupBased::Enable(value, delay, duration);
  if (restartButton) restartButton->Show(value);
  if (value) UpdateReasonText();
}

void LosingWindow::UpdateReasonText() {
  if (!reasonText) return;
  // Inactive objects are searched too, so a ghost that has been switched off still gives its
  // reason.
  const Player::Controller* ghost = world().FindObjectOfType<Player::Controller>(/*includeInactive=*/true);
  reasonText->SetText(ghost && ghost->CaughtBy() ? CaughtLine(*ghost->CaughtBy()) : "");
}

std::string LosingWindow::CaughtLine(const Player::Exposure& exposure) {
  switch (exposure.source) {
    case Player::Exposure::Source::RoomLight:
      return "Caught by the light in " + exposure.name;
    case Player::Exposure::Source::Flashlight:
      return "Caught by " + exposure.name + "'s flashlight";
    // Leaves the switch for the general line below. With no default label, compilers can warn when
    // a new source is not handled.
    case Player::Exposure::Source::Unknown:
      break;
  }
  return "Caught by the light";
}

}  // namespace UI

void SceneUI::HideAll() {
  if (gameWindow) gameWindow->Enable0(false);
  if (victoryWindow) victoryWindow->Enable0(false);
  if (losingWindow) losingWindow->Enable0(false);
}

// Switches the objects only, without the fade or the OnEnableAll event, and leaves IsShown as it
// was. For the victory window it also leads to the advertisement listener being registered or
// removed.
void SceneUI::SetActiveAllWindow(bool value) {
  if (gameWindow) gameWindow->gameObject().SetActive(value);
  if (victoryWindow) victoryWindow->gameObject().SetActive(value);
  if (losingWindow) losingWindow->gameObject().SetActive(value);
}
