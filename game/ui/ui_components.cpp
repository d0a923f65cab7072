/*
 * Ties each interface component class to the type name that stands for it in level and scene
 * files, in one process-wide registry.
 */
#include "game/ui/ui_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/ui/canvas_group_based.hpp"
#include "game/ui/enemy_alert.hpp"
#include "game/ui/fear_progress_bar.hpp"
#include "game/ui/fly_money_view.hpp"
#include "game/ui/game_windows.hpp"
#include "game/ui/money_view.hpp"
#include "game/ui/multiplier_bonus_panel.hpp"
#include "game/ui/my_button.hpp"
#include "game/ui/restart_level_btn.hpp"
#include "game/ui/screen_space_ui_camera_auto_attach.hpp"
#include "game/ui/setting_buttons.hpp"
#include "game/ui/tap_ripples.hpp"
#include "game/ui/waiting_dim.hpp"

// The strings belong to the file format, not to the C++ code: a class can be renamed freely if its
// string stays, while a changed string no longer matches files that use the old one. Classes in
// namespace UI carry the "UI." prefix, those at global scope have none.
void RegisterUiGameComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<UI::CanvasGroupBased>("UI.CanvasGroupBased");
  registry.Register<UI::GameWindow>("UI.GameWindow");
  registry.Register<UI::VictoryWindow>("UI.VictoryWindow");
  registry.Register<UI::LosingWindow>("UI.LosingWindow");
  registry.Register<SceneUI>("SceneUI");
  registry.Register<UI::RestartLevelBtn>("UI.RestartLevelBtn");
  registry.Register<ScreenSpaceUICameraAutoAttach>("ScreenSpaceUICameraAutoAttach");
  registry.Register<UI::FearProgressBar>("UI.FearProgressBar");
  registry.Register<UI::Division>("UI.Division");
  registry.Register<MyButton>("MyButton");
  registry.Register<SettingButton>("SettingButton");
  registry.Register<HideSettingsButton>("HideSettingsButton");
  // SwitchButton, the base of this class and of SoundButton, has no entry: its IsOn is pure
  // virtual, so no object of it can be created.
  registry.Register<VibroButton>("VibroButton");
  registry.Register<SoundButton>("SoundButton");
  registry.Register<MoneyView>("MoneyView");
  registry.Register<FlyMoneyView>("FlyMoneyView");
  registry.Register<MultiplierBonusPanel>("MultiplierBonusPanel");
  registry.Register<UI::TapRipples>("UI.TapRipples");
  registry.Register<UI::WaitingDim>("UI.WaitingDim");
  registry.Register<UI::EnemyAlert>("UI.EnemyAlert");
}
