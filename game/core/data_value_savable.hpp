#pragma once

#include <cstdint>
#include <string>

#include "engine/core/event.hpp"

// A value kept in the preference store under "DataValue " + its save key, loaded lazily on first read.
// Writing Value neither saves nor marks it loaded: the next read loads from the store if nothing did yet.
template <class T>
class DataValueSavable {
 public:
  engine::Event<T> OnChangeValue;

  explicit DataValueSavable(std::string saveKey) : SaveKey(std::move(saveKey)) {}
  virtual ~DataValueSavable() = default;

  T Value() {
    if (!_isLoaded) Load();
    return _value;
  }
  void SetValue(T value) {
    _value = std::move(value);
    OnChangeValue.Raise(_value);
  }

  virtual void Load() { _isLoaded = true; }
  // The base writes nothing; each concrete type writes its value, loading it first so a save never replaces a stored
  // value with an unread default.
  virtual void Save() {}

  const std::string& Key() const { return SaveKey; }

 protected:
  std::string StoreKey() const { return "DataValue " + SaveKey; }

  T _value{};
  bool _isLoaded = false;
  std::string SaveKey;
};

class IntDataValueSavable : public DataValueSavable<int32_t> {
 public:
  using DataValueSavable::DataValueSavable;
  void Load() override;
  void Save() override;
};

class FloatDataValueSavable : public DataValueSavable<float> {
 public:
  using DataValueSavable::DataValueSavable;
  void Load() override;
  void Save() override;
};

class StringDataValueSavable : public DataValueSavable<std::string> {
 public:
  using DataValueSavable::DataValueSavable;
  void Load() override;
  void Save() override;
};
