/*
 * Drives the buttons of a small settings interface with the pointer and checks what a player would
 * notice: click events, haptic pulses, pictures, stored settings and the panel's fade. Each test
 * builds a new interface, taps an object, steps the world's frames by hand and reads the result.
 * Time moves only with those steps, so a fade can be stopped and inspected halfway.
 */
#include <vector>

#include "engine/platform/haptics.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "game/core/settings.hpp"
#include "game/ui/my_button.hpp"
#include "game/ui/setting_buttons.hpp"
#include "tests/game/ui_test_world.hpp"

namespace ui_test {
namespace {

// Seconds the panel takes to fade, on which the waits below are built. Waits for a finished fade
// add 0.05 s, three frames of 1/60 s, so that rounding cannot leave the last step outstanding.
constexpr float kPanelFade = 0.3f;

// A gear, a vibration switch and a sound switch, and the settings panel (closed as authored) holding its close button.
Json SettingsInterface(bool panelOpen = false) {
  // `panelOpen` sets the gear's isActivated together with the panel's alpha and input flags,
  // because the gear and the panel have to agree about the starting state. The references carry
  // the root's name ("UI/Panel"), while the tests look objects up below the root ("Panel").
  return CanvasNode(
      "UI",
      {ButtonNode("Gear", "SettingButton",
                  {{"childCanvas", "UI/Panel"}, {"_settingsButton", "UI/Panel/Close"}, {"isActivated", panelOpen}}, 0,
                  -400),
       ButtonNode("Vibro", "VibroButton",
                  {{"targetImage", "UI/Vibro"}, {"onImage", "vibration on"}, {"offImage", "vibration off"}}, 0, -200),
       ButtonNode("Sound", "SoundButton",
                  {{"targetImage", "UI/Sound"}, {"onImage", "sound on"}, {"offImage", "sound off"}}, 300, -200),
       Node("Panel",
            {Component("RectTransform", {{"sizeDelta", {600, 600}}}),
             Component("CanvasGroup",
                       {{"alpha", panelOpen ? 1 : 0}, {"interactable", panelOpen}, {"blocksRaycasts", panelOpen}})},
            {{"position", {0, 200, 0}}, {"children", {ButtonNode("Close", "HideSettingsButton")}}})});
}

class ButtonsTest : public UiTest {
 protected:
  ButtonsTest() : root(Build(SettingsInterface())), panel(Get<engine::CanvasGroup>(root, "Panel")) {
    // One frame runs before each test body, so the buttons have started by then; the test of the
    // stored vibration setting reads its picture without a step of its own.
    world.StepFrame();
  }

  const std::vector<engine::HapticPulse>& Pulses() { return world.HapticDevice().Played(); }
  bool PanelInputOn() const { return panel.Interactable() && panel.BlocksRaycasts(); }
  // Not the negation of PanelInputOn(): with only one of the two flags set both answer false, so a
  // half-switched panel fails either check.
  bool PanelInputOff() const { return !panel.Interactable() && !panel.BlocksRaycasts(); }

  // Must stay declared before `panel`: members are initialised in this order, and the panel is
  // looked up below the root.
  engine::GameObject& root;
  engine::CanvasGroup& panel;
};

TEST_F(ButtonsTest, ClickRaisesOnClickOnReleaseWithOneLightPulse) {
  auto& button = Get<MyButton>(root, "Gear");
  int clicks = 0;
  button.OnClick.Subscribe([&] { ++clicks; });

  const engine::Vec2 centre = Object(root, "Gear").GetComponent<engine::RectTransform>()->ScreenRect().Center();
  world.Pointer().SetPointer(true, centre);
  // Press and release each get a frame of their own; set within one frame, the press would be
  // overwritten before the world saw it.
  world.StepFrame();
  EXPECT_EQ(clicks, 0) << "a press is not a click";
  world.Pointer().SetPointer(false, centre);
  world.StepFrame();

  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(Pulses().size(), 1u);
  EXPECT_EQ(Pulses()[0].effect, engine::HapticEffect::LightImpact);
}

TEST_F(ButtonsTest, NonInteractableButtonIsGreyAndIgnoresClicks) {
  auto& button = Get<MyButton>(root, "Gear");
  auto& image = Get<engine::Image>(root, "Gear");
  int clicks = 0;
  button.OnClick.Subscribe([&] { ++clicks; });

  button.SetInteractable(false);
  // No frame is stepped before this, so the tint has to change inside SetInteractable().
  EXPECT_EQ(image.GetColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  TapUi(Object(root, "Gear"));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Pulses().empty());

  button.SetInteractable(true);
  EXPECT_EQ(image.GetColor(), (engine::Color{1, 1, 1, 1}));
  TapUi(Object(root, "Gear"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonsTest, ShowFalsePopsUpFirstThenShrinksToNothingAndStaysActive) {
  auto& button = Get<MyButton>(root, "Vibro");
  engine::Transform& node = button.transform();

  button.Show(false);
  world.StepSeconds(0.5);  // scalerDuration
  // The first half second grows the button to 1.25 and the second takes it down to 0. The peak is
  // compared with a tolerance, but the end exactly, since a button that has gone must not keep a
  // sliver of scale.
  EXPECT_NEAR(node.LocalScale().x, 1.25f, 0.01f);
  world.StepSeconds(0.5);
  EXPECT_EQ(node.LocalScale(), (engine::Vec3{0, 0, 0}));
  EXPECT_TRUE(button.gameObject().ActiveSelf());

  button.Show(true);
  // Twice 0.5 s and a little more than one frame, which lets the last step land before the exact
  // comparison.
  world.StepSeconds(1.02);
  EXPECT_EQ(node.LocalScale(), (engine::Vec3{1, 1, 1}));
}

TEST_F(ButtonsTest, SwitchingVibrationOnAndOffIsFeltExactlyOnceEachTime) {
  Settings::SetVibrationEnabled(false);
  auto& picture = Get<engine::Image>(root, "Vibro");

  TapUi(Object(root, "Vibro"));
  EXPECT_TRUE(Settings::VibrationEnabled());
  EXPECT_EQ(picture.Sprite(), "vibration on");
  ASSERT_EQ(Pulses().size(), 1u) << "the click's own pulse was dropped while vibration was off";
  EXPECT_EQ(Pulses()[0].effect, engine::HapticEffect::LightImpact);

  TapUi(Object(root, "Vibro"));
  EXPECT_FALSE(Settings::VibrationEnabled());
  EXPECT_EQ(picture.Sprite(), "vibration off");
  // Pulses add up over the whole test, so 2 means one more since the first tap: switching off
  // gives no pulse of its own.
  EXPECT_EQ(Pulses().size(), 2u) << "the click's pulse came before the switch";
}

TEST_F(ButtonsTest, VibroButtonShowsTheStoredSettingFromItsStart) {
  EXPECT_EQ(Get<engine::Image>(root, "Vibro").Sprite(), "vibration on") << "a fresh install vibrates";
}

// The sound switch silences everything the world plays at once, and the choice outlives the session.
TEST_F(ButtonsTest, SoundButtonSwitchesAllSoundOffAndOnAndKeepsTheChoice) {
  auto& picture = Get<engine::Image>(root, "Sound");
  EXPECT_EQ(picture.Sprite(), "sound on") << "a fresh install plays sound";
  TapUi(Object(root, "Sound"));
  // The fallback is the opposite of the expected value, here and after the second tap, so a
  // setting that was never stored fails the check instead of passing by default.
  EXPECT_EQ(world.Prefs().GetInt("Sound", 1), 0);
  EXPECT_EQ(world.Render().AudioVolume(), 0);
  EXPECT_EQ(picture.Sprite(), "sound off");
  TapUi(Object(root, "Sound"));
  EXPECT_EQ(world.Prefs().GetInt("Sound", 0), 1);
  EXPECT_EQ(world.Render().AudioVolume(), 1);
  EXPECT_EQ(picture.Sprite(), "sound on");
}

TEST_F(ButtonsTest, NonInteractableSwitchesStillToggleButRaiseNothing) {
  auto& gear = Get<SettingButton>(root, "Gear");
  auto& vibro = Get<VibroButton>(root, "Vibro");
  int clicks = 0;
  gear.OnClick.Subscribe([&] { ++clicks; });
  vibro.OnClick.Subscribe([&] { ++clicks; });
  gear.SetInteractable(false);
  vibro.SetInteractable(false);

  // Vibration is still on for this tap, so the missing pulse is due to the refused click and not
  // to the setting.
  TapUi(Object(root, "Vibro"));
  TapUi(Object(root, "Gear"));
  world.StepSeconds(kPanelFade + 0.05);

  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Settings::VibrationEnabled());
  EXPECT_TRUE(Pulses().empty()) << "vibration was on for the first click, but the click was refused";
  EXPECT_FLOAT_EQ(panel.Alpha(), 1);
  EXPECT_TRUE(PanelInputOn());
}

TEST_F(ButtonsTest, GearOpensThePanelAndItsInputFollowsOnlyWhenTheFadeEnds) {
  TapUi(Object(root, "Gear"));
  // Half of the 0.3 s fade; the full fade time stepped next carries it to 0.45 s, well past its
  // end.
  world.StepSeconds(kPanelFade / 2);
  EXPECT_GT(panel.Alpha(), 0);
  EXPECT_LT(panel.Alpha(), 1);
  EXPECT_TRUE(PanelInputOff()) << "flags keep their old values during the fade";

  world.StepSeconds(kPanelFade);
  EXPECT_FLOAT_EQ(panel.Alpha(), 1);
  EXPECT_TRUE(PanelInputOn());

  TapUi(Object(root, "Panel/Close"));
  world.StepSeconds(kPanelFade + 0.05);
  EXPECT_FLOAT_EQ(panel.Alpha(), 0);
  EXPECT_TRUE(PanelInputOff());

  TapUi(Object(root, "Gear"));
  world.StepSeconds(kPanelFade + 0.05);
  EXPECT_FLOAT_EQ(panel.Alpha(), 1) << "the close button closed it, so the gear opens it again";
}

TEST_F(ButtonsTest, ClosedPanelTakesNoTapsOnItsCloseButton) {
  int closes = 0;
  Get<HideSettingsButton>(root, "Panel/Close").OnClick.Subscribe([&] { ++closes; });

  TapUi(Object(root, "Panel/Close"));

  EXPECT_EQ(closes, 0);
}

TEST_F(ButtonsTest, TwoQuickGearClicksOverlapAndEachFadeAppliesItsOwnFlagsWhenItEnds) {
  TapUi(Object(root, "Gear"));  // opening
  TapUi(Object(root, "Gear"));  // closing, two frames later

  // The closing fade starts two frames, about 0.03 s, after the opening one, and neither cancels
  // the other. For those last frames the panel takes input although it is already fading out.
  ASSERT_TRUE(world.StepUntil([&] { return PanelInputOn(); }, 30)) << "the opening fade ends first";
  EXPECT_LT(panel.Alpha(), 1) << "while the closing fade goes on";
  ASSERT_TRUE(world.StepUntil([&] { return PanelInputOff(); }, 30));
  EXPECT_FLOAT_EQ(panel.Alpha(), 0) << "the fade started last decides the alpha";
}

}  // namespace
}  // namespace ui_test
