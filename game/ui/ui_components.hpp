#pragma once

// Makes the interface components known to level and scene files: "UI.CanvasGroupBased", "UI.GameWindow",
// "UI.VictoryWindow", "UI.LosingWindow", "SceneUI", "UI.RestartLevelBtn", "ScreenSpaceUICameraAutoAttach",
// "UI.FearProgressBar", "UI.Division", "MyButton", "SettingButton", "HideSettingsButton", "VibroButton", "MoneyView",
// "FlyMoneyView", "MultiplierBonusPanel", "UI.TapRipples", "UI.WaitingDim" and "UI.EnemyAlert". Call once at start-up,
// before loading; calling it again is harmless.
void RegisterUiGameComponents();
