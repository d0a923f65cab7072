#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One stored value. A key holds exactly one of these types at a time.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;

// All keys of a store with their values. Keys and string values are arbitrary bytes: empty, with NUL bytes, or not
// valid UTF-8.
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// Written into every file; a file of any other version is refused.
inline constexpr int kPreferenceFileVersion = 1;

struct PreferenceParseResult {
  std::optional<PreferenceMap> values;  // set when the bytes are a valid store file
  std::string error;                    // otherwise what is wrong with them, for the log; empty on success
};

// Reads the bytes of a store file. Pure: no I/O, no logging, no global state, so a fuzz target can drive it. Any
// input is safe; everything malformed is answered with an error rather than an exception (only running out of memory
// throws). Strict: anything the serializer would not write - bad syntax, a wrong shape or version, a wrong value type,
// an int outside 32 bits, a float outside the float range, a key listed twice - refuses the whole file, so a damaged
// file is never half loaded.
PreferenceParseResult ParsePreferences(std::string_view bytes);

// The file bytes for `values`. ParsePreferences gives back exactly `values`, bit for bit (every NaN comes back as the
// same quiet NaN).
std::string SerializePreferences(const PreferenceMap& values);

// The file format: a JSON document, UTF-8, one entry per line.
//
//   {
//     "version": 1,
//     "entries": [
//       {"key": "Level", "int": 3},
//       {"key": "Volume", "float": 0.5},
//       {"key": "Name", "string": "Casper"},
//       {"key": {"hex": "ff00"}, "string": {"hex": "c328"}}
//     ]
//   }
//
// Each entry has exactly two members: "key" and one of "int", "float" or "string". A key or string value is a JSON
// string when its bytes are valid UTF-8 (JSON escapes cover quotes, control characters and NUL), else an object
// {"hex": "<two hex digits per byte>"}: JSON strings cannot carry invalid UTF-8, and readable text matters more than
// uniformity for a file people open by hand. A float is a JSON number, or one of the strings "NaN", "Infinity" and
// "-Infinity", which JSON numbers cannot express. Entries are sorted by key bytes so the same values always give the
// same file.

}  // namespace engine
