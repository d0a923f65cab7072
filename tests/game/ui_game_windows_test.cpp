/*
 * Tests the game, victory and losing windows together with the holder that hides them at scene
 * start, and also the star rating, the scene restart and the attaching of a camera to a canvas.
 * The window tests build one interface from JSON, call the windows' enable methods and step the
 * world while fades and button scaling play. Results are read back from the built components as
 * text, fill amount, group alpha and local scale. The star rating is a plain function of two times
 * and needs no world.
 */
#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/game_flow/level_progress.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/publisher/ads_manager.hpp"
#include "game/ui/game_windows.hpp"
#include "game/ui/restart_level_btn.hpp"
#include "tests/game/ui_test_world.hpp"

namespace ui_test {
namespace {

constexpr float kShowDelay = 0.2f;
// This and kScaler are written into the built components and used again to work out the waits, so
// the steps follow the durations.
constexpr float kFade = 0.3f;
constexpr float kScaler = 0.1f;

// Entries of extra are merged over the common ones, so a key present in both takes the value from
// extra.
Json WindowFields(const std::string& path, Json extra) {
  Json fields = {
      {"canvasGroup", path}, {"showDelay", kShowDelay}, {"fadeInDuration", kFade}, {"fadeOutDuration", kFade}};
  fields.update(extra);
  return fields;
}

Json Button(const std::string& name) {
  return ButtonNode(name, "MyButton", {{"scalerDuration", kScaler}});
}

// The game scene's interface: the three windows, all visible as authored, and their holder.
Json SceneInterface() {
  // Component fields name their targets by path from the root node, so renaming a node here means
  // changing the strings that point to it, and the lookups in the fixture and tests.
  return CanvasNode(
      "UI",
      {Node("Game Window",
            {Component("CanvasGroup"),
             Component("UI.GameWindow",
                       WindowFields("UI/Game Window", {{"currentLevelText", "UI/Game Window/Level"},
                                                       {"progressImage", "UI/Game Window/Progress"},
                                                       {"restartButton", "UI/Game Window/Restart"},
                                                       {"tapToPlayButton", "UI/Game Window/Tap"},
                                                       {"settingsButton", "UI/Game Window/Settings"}}))},
            {{"children",
              {Node("Level", {Component("Text")}), Node("Progress", {Component("Image")}), Button("Restart"),
               Button("Tap"), Button("Settings")}}}),
       Node("Victory Window",
            {Component("CanvasGroup"),
             Component("UI.VictoryWindow",
                       WindowFields("UI/Victory Window", {{"continueButton", "UI/Victory Window/Continue"},
                                                          {"completedLevelNumberText", "UI/Victory Window/Level"}}))},
            {{"children", {Node("Level", {Component("Text")}), Button("Continue")}}}),
       Node("Losing Window",
            {Component("CanvasGroup"),
             Component("UI.LosingWindow",
                       WindowFields("UI/Losing Window", {{"restartButton", "UI/Losing Window/Restart"}}))},
            {{"children", {Button("Restart")}}}),
       Node("Scene UI", {Component("SceneUI", {{"gameWindow", "UI/Game Window"},
                                               {"victoryWindow", "UI/Victory Window"},
                                               {"losingWindow", "UI/Losing Window"}})})});
}

class GameWindowsTest : public UiTest {
 protected:
  // The order of the members matters: root is built first, sceneUi is found in it, and the three
  // windows are taken from sceneUi. No frame has been stepped at this point, so a test can still
  // subscribe before the windows are hidden.
  GameWindowsTest()
      : root(Build(SceneInterface())),
        sceneUi(Get<SceneUI>(root, "Scene UI")),
        game(*sceneUi.GameWindow()),
        victory(*sceneUi.VictoryWindow()),
        losing(*sceneUi.LosingWindow()) {}

  std::string Text(const std::string& path) { return Get<engine::Text>(root, path).GetText(); }
  float Fill() { return Get<engine::Image>(root, "Game Window/Progress").FillAmount(); }
  float Alpha(const std::string& window) { return Get<engine::CanvasGroup>(root, window).Alpha(); }
  float Scale(const std::string& path) { return Object(root, path).transform().LocalScale().x; }

  engine::GameObject& root;
  SceneUI& sceneUi;
  UI::GameWindow& game;
  UI::VictoryWindow& victory;
  UI::LosingWindow& losing;
};

TEST_F(GameWindowsTest, SceneStartHidesTheGameVictoryAndLosingWindowsInThisOrder) {
  std::vector<std::string> hidden;
  // The handlers record the flag as well as the window, so a window shown instead of hidden would
  // put a different string in the list.
  game.OnEnableAll.Subscribe([&](bool shown) { hidden.push_back(shown ? "game shown" : "game"); });
  victory.OnEnableAll.Subscribe([&](bool shown) { hidden.push_back(shown ? "victory shown" : "victory"); });
  losing.OnEnableAll.Subscribe([&](bool shown) { hidden.push_back(shown ? "losing shown" : "losing"); });

  world.StepFrame();
  EXPECT_EQ(hidden, (std::vector<std::string>{"game", "victory", "losing"}));

  // The wait of 0.35 seconds is longer than the 0.3 second fade but shorter than delay and fade
  // together, 0.5, so hiding must not wait for showDelay.
  world.StepSeconds(kFade + 0.05);
  for (const char* window : {"Game Window", "Victory Window", "Losing Window"}) {
    EXPECT_FLOAT_EQ(Alpha(window), 0) << window;
    EXPECT_FALSE(Get<engine::CanvasGroup>(root, window).Interactable()) << window;
  }
  EXPECT_FALSE(game.IsShown() || victory.IsShown() || losing.IsShown());
}

TEST_F(GameWindowsTest, WindowButtonsPopOutAndInWithTheirWindowButTapToPlayIsLeftAlone) {
  world.StepSeconds(2 * kScaler + 0.05);
  for (const char* button :
       {"Game Window/Restart", "Game Window/Settings", "Victory Window/Continue", "Losing Window/Restart"})
    EXPECT_FLOAT_EQ(Scale(button), 0) << button;
  EXPECT_FLOAT_EQ(Scale("Game Window/Tap"), 1);

  game.Enable0(true);
  // At 0.12 seconds the scale is past 1 and at 0.22 it is exactly 1, so the button overshoots
  // first and then settles. It also cannot have waited for the window's 0.2 second showDelay.
  world.StepSeconds(kScaler + 0.02);
  EXPECT_GT(Scale("Game Window/Restart"), 1) << "pops past its size first";
  world.StepSeconds(kScaler);
  EXPECT_FLOAT_EQ(Scale("Game Window/Restart"), 1);
  EXPECT_FLOAT_EQ(Scale("Game Window/Settings"), 1);
  EXPECT_FLOAT_EQ(Scale("Game Window/Tap"), 1);
}

TEST_F(GameWindowsTest, HidingTheGameWindowRefreshesItsLevelTextAndEmptiesItsBarWhileItFadesOut) {
  // The first frame is when the scene start hides the windows. Stepping it first keeps that hiding
  // from undoing the Enable() call below.
  world.StepFrame();
  game.Enable(true, 0, 0);
  // The fill is (2 - 0) / (4 - 0) = 0.5. Starting from a bar that is not empty makes the later 0
  // meaningful.
  game.UpdateProgressBar(LevelProgress(2, 0, 4));
  ASSERT_FLOAT_EQ(Fill(), 0.5f);
  Statistics::SetPlayerLevel(3);

  game.Enable0(false);
  // One frame is far less than the 0.3 second fade, so text and bar have to change at the start of
  // hiding, not at its end.
  world.StepFrame();

  EXPECT_EQ(Text("Game Window/Level"), "LEVEL 3");
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_GT(Alpha("Game Window"), 0) << "still fading out";
}

TEST_F(GameWindowsTest, LevelTextsAcrossAWin) {
  world.StepFrame();
  game.Enable0(true);
  EXPECT_EQ(Text("Game Window/Level"), "LEVEL 1") << "a first start";

  Statistics::SetPlayerLevel(2);  // the catalogue advances the level before the win is reported
  game.Enable0(false);
  victory.Enable0(true);
  // The victory text is one below the stored level, since the level has already advanced: a stored
  // 2 gives 1 here, while the game window shows the stored 2 as it is.
  EXPECT_EQ(Text("Victory Window/Level"), "LEVEL 1 COMPLETED");

  game.Enable0(true);
  EXPECT_EQ(Text("Game Window/Level"), "LEVEL 2");
}

TEST_F(GameWindowsTest, ProgressBarFillsByTheProgressBetweenMinimumAndMaximum) {
  struct Case {
    float current, min, max, fill;
  };
  // The last case has a minimum above zero: (3 - 1) / (5 - 1) = 0.5, whereas dividing 3 by 5 would
  // give 0.6.
  for (const Case c : {Case{0, 0, 4, 0}, Case{4, 0, 4, 1}, Case{1, 0, 4, 0.25f}, Case{3, 1, 5, 0.5f}}) {
    game.UpdateProgressBar(LevelProgress(c.current, c.min, c.max));
    EXPECT_FLOAT_EQ(Fill(), c.fill) << c.current << " in " << c.min << " … " << c.max;
  }
}

// The boundaries belong to the better grade: exactly par is three stars, exactly 1.5 times par two.
TEST(VictoryStars, ComeFromThePlayTimeAgainstTheLevelsPar) {
  struct Case {
    double playTime;
    float parTime;
    int stars;
  };
  // With a par of 20 the two-star limit is 1.5 * 20 = 30, so 30 still earns two stars and 30.01
  // only one. A par of zero or below gives three stars even for 400 seconds.
  for (const Case c : {Case{12, 20, 3}, Case{20, 20, 3}, Case{20.01, 20, 2}, Case{30, 20, 2}, Case{30.01, 20, 1},
                       Case{400, 20, 1}, Case{400, 0, 3}, Case{5, -1, 3}})
    EXPECT_EQ(UI::VictoryWindow::Stars(c.playTime, c.parTime), c.stars) << c.playTime << " s against par " << c.parTime;
}

TEST_F(GameWindowsTest, VictoryWindowListensToRewardedAvailabilityOnlyWhileActive) {
  // The event is static and may have other listeners, so counts are compared with this starting
  // value. The window is active from construction and is already included in it.
  const size_t listening = MyAdsManager::OnRewardedLoaded.Count();

  victory.gameObject().SetActive(false);
  EXPECT_EQ(MyAdsManager::OnRewardedLoaded.Count(), listening - 1);
  victory.gameObject().SetActive(true);
  EXPECT_EQ(MyAdsManager::OnRewardedLoaded.Count(), listening);
}

TEST_F(GameWindowsTest, SetActiveAllWindowSwitchesTheThreeWindowObjects) {
  // This switches the objects' own active flags at once, with no frame stepped, unlike Enable0(),
  // which fades a window's group.
  sceneUi.SetActiveAllWindow(false);
  EXPECT_FALSE(game.gameObject().ActiveSelf() || victory.gameObject().ActiveSelf() || losing.gameObject().ActiveSelf());

  sceneUi.SetActiveAllWindow(true);
  EXPECT_TRUE(game.gameObject().ActiveSelf() && victory.gameObject().ActiveSelf() && losing.gameObject().ActiveSelf());
}

TEST_F(UiTest, RestartLevelBtnReloadsTheActiveSceneByName) {
  world.Assets().AddFile("scenes/game.json",
                         Json{{"roots", {Node("Restart", {Component("UI.RestartLevelBtn")})}}}.dump());
  // Both entries load the same file, so only the name tells them apart: a restart that went to the
  // first entry would come back as "Boot".
  world.Scenes().SetBuildList({{.buildIndex = 0, .name = "Boot", .path = "scenes/game.json"},
                               {.buildIndex = 1, .name = "Game", .path = "scenes/game.json"}});
  world.Scenes().LoadScene("Game");
  world.StepFrame();
  auto* button = world.FindObjectOfType<UI::RestartLevelBtn>();
  ASSERT_NE(button, nullptr);
  // The Ref turns false once its object is destroyed, which a raw pointer cannot show. The button
  // pointer itself must not be used after the restart has been carried out.
  const engine::Ref<UI::RestartLevelBtn> before(button);

  button->Restart();
  world.StepFrame();

  EXPECT_FALSE(before) << "the scene's objects were replaced";
  ASSERT_NE(world.Scenes().ActiveScene(), nullptr);
  EXPECT_EQ(world.Scenes().ActiveScene()->name, "Game");
  EXPECT_NE(world.FindObjectOfType<UI::RestartLevelBtn>(), nullptr);
}

TEST_F(UiTest, ScreenSpaceCameraIsGivenOnceAtTheEndOfTheFirstFrame) {
  engine::GameObject& root =
      Build(Node("Level", Json::array(),
                 {{"children",
                   {Node("Camera", {Component("Camera")}, {{"tag", "MainCamera"}}),
                    Node("Other Camera", {Component("Camera")}, {{"tag", "MainCamera"}, {"active", false}}),
                    Node("UI", {Component("Canvas"), Component("ScreenSpaceUICameraAutoAttach")})}}}));
  auto& canvas = Get<engine::Canvas>(root, "UI");
  EXPECT_EQ(canvas.RenderCamera(), nullptr);

  world.StepFrame();
  EXPECT_EQ(canvas.RenderCamera(), Object(root, "Camera").GetComponent<engine::Camera>());

  // Swapping the two makes the other camera the active main one, and two more frames give the
  // component a chance to pick it up if it still looked.
  Object(root, "Camera").SetActive(false);
  Object(root, "Other Camera").SetActive(true);
  world.StepFrames(2);
  EXPECT_EQ(canvas.RenderCamera(), Object(root, "Camera").GetComponent<engine::Camera>()) << "not followed";
}

}  // namespace
}  // namespace ui_test
