#pragma once

// Game-wide switches kept in the preference store.
class Settings {
 public:
  static constexpr const char* VIBRATION = "Vibration";
  static constexpr const char* SOUND = "Sound";

  // Stored as an int, default 1; enabled exactly when the stored int is 1.
  static bool VibrationEnabled();
  static void SetVibrationEnabled(bool enabled);
  // Stored as an int, default 1; on exactly when the stored int is 1. Setting it also turns the world's sound on or
  // off at once (ApplySound).
  static bool SoundEnabled();
  static void SetSoundEnabled(bool enabled);
  // The world plays its sounds at full volume when sound is enabled, silently otherwise.
  static void ApplySound();
};
