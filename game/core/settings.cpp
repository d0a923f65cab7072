#include "game/core/settings.hpp"

#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"

bool Settings::VibrationEnabled() {
  return engine::World::Current().Prefs().GetInt(VIBRATION, 1) == 1;
}

void Settings::SetVibrationEnabled(bool enabled) {
  engine::World::Current().Prefs().SetInt(VIBRATION, enabled ? 1 : 0);
}
