/*
 * Keeps both switches only in the current world's preference store, with no copy in memory, so
 * each read reflects the last write.
 */
#include "game/core/settings.hpp"

#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/render_system.hpp"

bool Settings::VibrationEnabled() {
  return engine::World::Current().Prefs().GetInt(VIBRATION, 1) == 1;
}

void Settings::SetVibrationEnabled(bool enabled) {
  engine::World::Current().Prefs().SetInt(VIBRATION, enabled ? 1 : 0);
}

bool Settings::SoundEnabled() {
  return engine::World::Current().Prefs().GetInt(SOUND, 1) == 1;
}

void Settings::SetSoundEnabled(bool enabled) {
  engine::World::Current().Prefs().SetInt(SOUND, enabled ? 1 : 0);
  // Must follow the write: ApplySound reads the switch back from the store.
  ApplySound();
}

void Settings::ApplySound() {
  engine::World::Current().Render().SetAudioVolume(SoundEnabled() ? 1.0f : 0.0f);
}
