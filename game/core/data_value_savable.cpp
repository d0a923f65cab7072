/*
 * Connects the int, float and string values to the current world's preference store, each through
 * the getter and setter of its own type. A load sets the loaded flag through the base class and
 * then reads the store.
 */
#include "game/core/data_value_savable.hpp"

#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"

namespace {
engine::PreferenceStore& Store() {
  return engine::World::Current().Prefs();
}
}  // namespace

void IntDataValueSavable::Load() {
  DataValueSavable::Load();
  // Assigns the field directly, so a load does not raise OnChangeValue.
  _value = Store().GetInt(StoreKey(), 0);
}

void IntDataValueSavable::Save() {
  DataValueSavable::Save();
  if (!_isLoaded) Load();
  Store().SetInt(StoreKey(), _value);
}

void FloatDataValueSavable::Load() {
  DataValueSavable::Load();
  _value = Store().GetFloat(StoreKey(), 0.0f);
}

void FloatDataValueSavable::Save() {
  DataValueSavable::Save();
  if (!_isLoaded) Load();
  Store().SetFloat(StoreKey(), _value);
}

void StringDataValueSavable::Load() {
  DataValueSavable::Load();
  _value = Store().GetString(StoreKey(), "");
}

void StringDataValueSavable::Save() {
  DataValueSavable::Save();
  if (!_isLoaded) Load();
  Store().SetString(StoreKey(), _value);
}
