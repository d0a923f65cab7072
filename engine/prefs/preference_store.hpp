#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "engine/prefs/preference_format.hpp"

namespace engine {

// Typed key-value values that outlive the program (progress, settings, a balance), kept in one file.
//
// Each key holds one value of one type: int (32-bit signed), float (32-bit) or string. Setting a key replaces its
// value and its type; a typed get of a key stored under another type answers the default, as for a missing key.
// Keys and strings are arbitrary bytes and survive Save and a later load exactly, whatever they contain; floats
// survive bit for bit, except that a NaN comes back as a plain quiet NaN.
//
// Values live in memory; only Save touches the disk, and the destructor does not save: the owner calls Save at
// orderly quit and wherever a value must survive a crash. Not thread-safe; one store per file at a time.
class PreferenceStore {
 public:
  // Loads the store kept at `path`. An empty path makes an in-memory store: it loads nothing and Save writes nothing.
  // A missing file is a fresh install and starts empty, silently. A regular file that was read but is not a valid
  // store (damaged, truncated, a wrong version) is renamed to "<path>.corrupt-<n>" with the first n that replaces
  // nothing, so its bytes survive; one warning names both paths and the store starts empty. When that rename fails,
  // the damaged file stays and Save refuses to write over it. Anything else at the path (a directory, a device, a
  // FIFO, a file that cannot be read or is larger than kReadLimit) is left untouched: the store is refused (see
  // Refusal), starts empty and never writes.
  explicit PreferenceStore(std::filesystem::path path = {});

  // A store file is a few kilobytes; anything past this is not one.
  static constexpr std::size_t kReadLimit = std::size_t{8} << 20;

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  PreferenceStore(PreferenceStore&&) = default;
  PreferenceStore& operator=(PreferenceStore&&) = default;

  // The value stored under `key` when it is of the asked type, else `default_value`. A key that holds another type
  // (a damaged or hand-edited file) is reported once, in a warning naming the key, until it is set again.
  std::int32_t GetInt(std::string_view key, std::int32_t default_value = 0) const;
  float GetFloat(std::string_view key, float default_value = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view default_value = {}) const;

  // Stores `value` under `key`, replacing whatever the key held, of any type.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Makes the entries of `keys` ahead without storing anything: reads, HasKey and Save do not see them, but storing
  // one of them for the first time then allocates nothing (for keys first stored in the middle of play).
  void Reserve(std::initializer_list<std::string_view> keys);

  // Whether `key` holds a value of any type.
  bool HasKey(std::string_view key) const;
  // Removes `key` (nothing happens to other keys; a missing key is fine).
  void DeleteKey(std::string_view key);
  // Removes every key.
  void DeleteAll();

  // Writes every value to the file atomically: after a crash at any moment the file holds either the previous save
  // or this one. Creates missing parent directories; a file reached through a symbolic link is replaced where it lies
  // and the link is kept. Free when nothing was set or deleted since the last successful save (or the load); after
  // any Set or Delete it writes, even if the values end up as they were. Returns whether the values are now on disk
  // (always true for an in-memory store). On failure it logs an error naming the file and the reason, tells the
  // failure listener, keeps every value in memory, and the next Save tries again.
  bool Save();

  // Called with the error text of every failed Save, as it happens (the front end shows it to the player).
  void SetSaveFailureListener(std::function<void(const std::string& message)> listener) {
    saveFailureListener_ = std::move(listener);
  }
  // Whether values changed since the last successful save that no save could write (always false in memory).
  bool HasUnsavedChanges() const { return dirty_ && !path_.empty(); }

  // Why the file at Path() could not be used at all (see the constructor), or empty. A refused store keeps values
  // in memory only, and every Save fails, so nothing at the path is ever replaced.
  const std::string& Refusal() const { return refusal_; }

  // The file this store loads from and saves to; empty for an in-memory store.
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Load();
  // The value under `key` if it has type T, else null.
  template <typename T>
  const T* Find(std::string_view key) const;
  void Store(std::string_view key, PreferenceValue value);

  std::filesystem::path path_;
  PreferenceMap values_;
  PreferenceMap reserved_;  // entries made by Reserve for keys not stored yet
  bool dirty_ = false;      // values changed since the last load or successful save
  std::string refusal_;
  std::string keptDamagedFile_;  // why Save must not write: a damaged file that could not be moved aside
  std::function<void(const std::string&)> saveFailureListener_;
  mutable std::set<std::string, std::less<>> reportedTypeMismatches_;
};

// Where the game keeps its preferences: "$XDG_DATA_HOME/spook/prefs.json" when XDG_DATA_HOME is an absolute path,
// else "$HOME/.local/share/spook/prefs.json"; empty (an in-memory store) when HOME is unset or empty too.
std::filesystem::path DefaultPreferencePath();

}  // namespace engine
