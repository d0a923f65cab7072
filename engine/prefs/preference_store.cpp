/*
 * Keeps preferences in a map in memory, filled from one file at construction and written back as a
 * whole by Save. Getters go through Find, which checks the stored type, and setters go through
 * Store, which marks the store dirty; Save does nothing while it is clean. Load may leave a reason
 * in refusal_ or keptDamagedFile_, and either one blocks writing for the life of the store while
 * gets and sets go on working in memory.
 */
#include "engine/prefs/preference_store.hpp"

#include <cstdlib>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/platform/durable_files.hpp"
#include "engine/prefs/file_io.hpp"

namespace engine {
namespace {

std::string Quoted(const std::filesystem::path& path) {
  // Appended rather than "literal" + std::string: GCC 12 reports a false overlapping copy there (-Wrestrict).
  return std::string("'").append(path.string()) + "'";
}

const char* TypeName(const PreferenceValue& value) {
  // The order must match the alternatives of PreferenceValue, since index() selects the name.
  constexpr const char* kNames[] = {"an int", "a float", "a string"};
  return kNames[value.index()];
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
  if (!path_.empty()) Load();
}

// Leaves dirty_ false on every path, so a store that started empty creates no file until something
// is set or deleted.
void PreferenceStore::Load() {
  std::string bytes;
  std::string problem;
  switch (file_io::ReadWholeFile(path_, bytes, problem, kReadLimit)) {
    case file_io::ReadOutcome::kMissing:
      return;  // a fresh install
    case file_io::ReadOutcome::kFailed:
      // Not a store file that went bad but the wrong thing named, or a file the player may not read: moving it or
      // writing over it could destroy something that is not ours.
      refusal_ = Quoted(path_) + ": " + problem;
      return;
    case file_io::ReadOutcome::kRead:
      break;
  }
  PreferenceParseResult parsed = ParsePreferences(bytes);
  if (parsed.values) {
    values_ = *std::move(parsed.values);
    return;
  }

  // Keep the bad file for whoever wants to look at it, and free the name for the next save.
  std::string move_error;
  if (auto kept = file_io::RenameAside(path_, ".corrupt-", move_error)) {
    Log::Warning("Preferences file " + Quoted(path_) + " could not be used (" + parsed.error + "); moved it to " +
                 Quoted(*kept) + " and started with default values");
  } else {
    keptDamagedFile_ = "the damaged file there could not be moved aside (" + move_error + ")";
    Log::Warning("Preferences file " + Quoted(path_) + " could not be used (" + parsed.error + ") nor moved aside (" +
                 move_error + "); started with default values, which will not be saved");
  }
}

template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return nullptr;
  const T* value = std::get_if<T>(&found->second);
  // insert reports true only the first time, which limits the warning to one per key. If "Level"
  // holds an int, the first GetFloat warns and later ones quietly return the default, until Store
  // forgets the key. The set is mutable because reads are const.
  if (!value && reportedTypeMismatches_.insert(found->first).second) {
    Log::Warning("Preference '" + found->first + "'" + " holds " + TypeName(found->second) + ", not " +
                 TypeName(PreferenceValue(T{})) + "; using the default");
  }
  return value;
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t default_value) const {
  const auto* value = Find<std::int32_t>(key);
  return value ? *value : default_value;
}

float PreferenceStore::GetFloat(std::string_view key, float default_value) const {
  const auto* value = Find<float>(key);
  return value ? *value : default_value;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view default_value) const {
  const auto* value = Find<std::string>(key);
  return value ? *value : std::string(default_value);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Store(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
  Store(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  // The copy gives the variant a string it owns, with its full length, NUL bytes included.
  Store(key, std::string(value));
}

// A key is in values_ or in reserved_, never in both: Reserve skips keys found in either, and the
// node is taken out of reserved_ here before it enters values_.
void PreferenceStore::Store(std::string_view key, PreferenceValue value) {
  if (const auto reported = reportedTypeMismatches_.find(key); reported != reportedTypeMismatches_.end())
    reportedTypeMismatches_.erase(reported);
  // An existing key keeps its entry, and a reserved one moves over: neither allocates a copy of the key.
  if (const auto found = values_.find(key); found != values_.end()) {
    found->second = std::move(value);
  } else if (const auto spare = reserved_.find(key); spare != reserved_.end()) {
    // extract unlinks the map node without freeing it, which also makes its key and value movable
    // into the other map.
    auto entry = reserved_.extract(spare);
    entry.mapped() = std::move(value);
    values_.insert(std::move(entry));
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_ = true;
}

void PreferenceStore::Reserve(std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys)
    if (values_.find(key) == values_.end() && reserved_.find(key) == reserved_.end())
      reserved_.emplace(std::string(key), PreferenceValue{});
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
  // Set even when the key was absent, so the next Save writes regardless.
  dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool PreferenceStore::Save() {
  if (!dirty_) return true;
  if (!path_.empty()) {
    std::string error;
    // Both reasons are tested before the write, so a blocked store never reaches
    // WriteFileAtomically.
    if (!refusal_.empty()) {
      error = refusal_;
    } else if (!keptDamagedFile_.empty()) {
      error = keptDamagedFile_;
    } else if (file_io::WriteFileAtomically(path_, SerializePreferences(values_), error)) {
      platform::KeepWrittenFiles();
      // Cleared only after the write succeeded. The failure path below leaves it set, which is
      // what makes the next Save try again.
      dirty_ = false;
      return true;
    }
    const std::string message = "Could not save preferences to " + Quoted(path_) + ": " + error;
    Log::Error(message);
    // Calling an empty std::function would throw, and a listener is optional.
    if (saveFailureListener_) saveFailureListener_(message);
    return false;
  }
  dirty_ = false;
  return true;
}

std::filesystem::path DefaultPreferencePath() {
  const std::filesystem::path relative = std::filesystem::path("spook") / "prefs.json";
  // Relative values are to be ignored: they would make the store depend on the working directory.
  if (const char* data_home = std::getenv("XDG_DATA_HOME")) {
    const std::filesystem::path base(data_home);
    // An empty XDG_DATA_HOME is not absolute either, so it falls through to HOME. With HOME set to
    // "/h" the result is "/h/.local/share/spook/prefs.json".
    if (base.is_absolute()) return base / relative;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / relative;
  }
  // The constructor takes an empty path as a request for an in-memory store.
  return {};
}

}  // namespace engine
