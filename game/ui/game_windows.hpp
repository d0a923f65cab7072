#pragma once

#include <string>

#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/game_flow/level_progress.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/ui/canvas_group_based.hpp"
#include "game/ui/my_button.hpp"

// The three windows of a level. The game controller decides when each is shown and binds their buttons to its
// actions; each window shows and hides its own buttons with itself. The button getters answer null when the scene
// leaves the button unset.
namespace UI {

// The in-game window: level number, level progress bar, restart, tap-to-play and settings buttons.
class GameWindow : public CanvasGroupBased {
 public:
  // The base Enable, then the settings and restart buttons pop in (`value`) or out, then, while this component is
  // enabled, the level text is refreshed and the progress bar emptied: on a hide as well as on a show. The
  // tap-to-play button is left alone: the game controller activates and deactivates its object itself.
  void Enable(bool value, float delay, float duration) override;

  // "LEVEL {0}" with the player's level number (Statistics::PlayerLevel).
  void UpdateLevelText();
  // Fill amount 0.
  void ResetProgressBar();
  // Fill amount ← levelProgress.Progress() (clamped to [0, 1] by the image).
  void UpdateProgressBar(LevelProgress levelProgress);

  MyButton* RestartButton() const { return restartButton.Get(); }
  MyButton* TapToPlayButton() const { return tapToPlayButton.Get(); }
  MyButton* SettingsButton() const { return settingsButton.Get(); }

  // Level-file fields: CanvasGroupBased's, "currentLevelText" (Text), "progressImage" (Image), "restartButton",
  // "tapToPlayButton", "settingsButton" (MyButton or a derived button).
  template <class B>
  static void Describe(B& b) {
    CanvasGroupBased::Describe(b);
    b.Field("currentLevelText", &GameWindow::currentLevelText);
    b.Field("progressImage", &GameWindow::progressImage);
    b.Field("restartButton", &GameWindow::restartButton);
    b.Field("tapToPlayButton", &GameWindow::tapToPlayButton);
    b.Field("settingsButton", &GameWindow::settingsButton);
  }

 private:
  engine::Ref<engine::Text> currentLevelText;
  engine::Ref<engine::Image> progressImage;
  engine::Ref<MyButton> restartButton;
  engine::Ref<MyButton> tapToPlayButton;
  engine::Ref<MyButton> settingsButton;
};

// The victory window: the number of the level just completed, its stars and the continue button.
class VictoryWindow : public CanvasGroupBased {
 public:
  // The base Enable, then the continue button pops in or out, then, while this component is enabled, the level text
  // is refreshed; a show also gives the stars of the level just won and logs "Stars: N".
  void Enable(bool value, float delay, float duration) override;

  // Stars for a win in `playTime` seconds on a level whose par is `parTime`: 3 at or under par, 2 within 1.5 times
  // par, 1 beyond; 3 for a level without a par (0 or less).
  static int Stars(double playTime, float parTime);

  // "LEVEL {0} COMPLETED" with Statistics::PlayerLevel − 1: a win is reported after the level number has advanced,
  // so this is the number of the level just won.
  void UpdateLevelText();
  // Listener of rewarded-advertisement availability, registered with the ads facade while the window's object is
  // active. The window offers no rewarded video, so it does nothing.
  void RewardedLoaded(bool flag);

  MyButton* ContinueButton() const { return continueButton.Get(); }

  // Level-file fields: CanvasGroupBased's, "continueButton" (MyButton), "completedLevelNumberText" (Text),
  // "starsText" (Text: earned stars filled, the others hollow; may be left out).
  template <class B>
  static void Describe(B& b) {
    CanvasGroupBased::Describe(b);
    b.Field("continueButton", &VictoryWindow::continueButton);
    b.Field("completedLevelNumberText", &VictoryWindow::completedLevelNumberText);
    b.Field("starsText", &VictoryWindow::starsText);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowStars();

  engine::Ref<MyButton> continueButton;
  engine::Ref<engine::Text> completedLevelNumberText;
  engine::Ref<engine::Text> starsText;
};

// The losing window: why the level was lost, and the restart button.
class LosingWindow : public CanvasGroupBased {
 public:
  // The base Enable, then the restart button pops in or out; a show also writes the reason line.
  void Enable(bool value, float delay, float duration) override;

  // The reason line becomes CaughtLine of what killed the level's ghost, or empty when the ghost lives (a level
  // lost some other way).
  void UpdateReasonText();
  // "Caught by the light in <room name>", "Caught by <person's name>'s flashlight", or "Caught by the light" for a
  // light that did not say which it was.
  static std::string CaughtLine(const Player::Exposure& exposure);

  MyButton* RestartButton() const { return restartButton.Get(); }

  // Level-file fields: CanvasGroupBased's, "restartButton" (MyButton) and "reasonText" (Text, the line under the
  // title; may be left out).
  template <class B>
  static void Describe(B& b) {
    CanvasGroupBased::Describe(b);
    b.Field("restartButton", &LosingWindow::restartButton);
    b.Field("reasonText", &LosingWindow::reasonText);
  }

 private:
  engine::Ref<MyButton> restartButton;
  engine::Ref<engine::Text> reasonText;
};

}  // namespace UI

// Holds the three windows of the game scene and hides them all before the scene's first frame, so that the first
// level's "loaded" shows the game window from a clean state. The getters answer null for a window the scene leaves
// unset.
class SceneUI : public engine::Behaviour {
 public:
  // Enable(false, -1, -1) on the game, victory and losing windows, in this order, through their overrides.
  void HideAll();
  // Activates or deactivates the objects of the game, victory and losing windows, in this order.
  void SetActiveAllWindow(bool value);

  UI::GameWindow* GameWindow() const { return gameWindow.Get(); }
  UI::VictoryWindow* VictoryWindow() const { return victoryWindow.Get(); }
  UI::LosingWindow* LosingWindow() const { return losingWindow.Get(); }

  // Level-file fields: "gameWindow", "victoryWindow", "losingWindow".
  template <class B>
  static void Describe(B& b) {
    b.Field("gameWindow", &SceneUI::gameWindow);
    b.Field("victoryWindow", &SceneUI::victoryWindow);
    b.Field("losingWindow", &SceneUI::losingWindow);
  }

 protected:
  void Start() override { HideAll(); }

 private:
  engine::Ref<UI::GameWindow> gameWindow;
  engine::Ref<UI::VictoryWindow> victoryWindow;
  engine::Ref<UI::LosingWindow> losingWindow;
};
