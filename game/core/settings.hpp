#pragma once

// Game-wide switches kept in the preference store.
class Settings {
 public:
  static constexpr const char* VIBRATION = "Vibration";

  // Stored as an int, default 1; enabled exactly when the stored int is 1.
  static bool VibrationEnabled();
  static void SetVibrationEnabled(bool enabled);
};
