/*
 * Converts between a preference map and its JSON text, purely in memory. SerializePreferences
 * hands each pair to EncodeEntry, which picks the plain or the special spelling of bytes and
 * floats. ParsePreferences checks the shape of the document first, then decodes one entry at a
 * time into a local map that is returned only when all of them passed. The Encode and Decode
 * helpers mirror each other, so a new value type or spelling has to be added on both sides.
 * Decoders answer nullopt on bad input, and ParsePreferences turns that into an error naming the
 * entry.
 */
#include "engine/prefs/preference_format.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;
// Written entries keep their members in the order given, so "key" comes first and the file reads naturally.
using OrderedJson = nlohmann::ordered_json;

constexpr std::string_view kHexDigits = "0123456789abcdef";
// These words are both written and compared exactly, so changing one makes files that already
// contain it unreadable.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

// Well-formed UTF-8 as JSON requires it: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    // The lead byte fixes the sequence length. Four leads (E0, ED, F0, F4) also narrow the range
    // of the second byte; later bytes always use 80..BF.
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) second_min = 0xA0;  // overlong below U+0800
      if (lead == 0xED) second_max = 0x9F;  // surrogates U+D800..U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) second_min = 0x90;  // overlong below U+10000
      if (lead == 0xF4) second_max = 0x8F;  // above U+10FFFF
    } else {
      // Reached by a stray continuation byte (80..BF), by C0 and C1, which could only start
      // overlong forms, and by F5..FF.
      return false;
    }
    // Has to come before text[i + 1] is read: a lone C3 at the end leaves 1 byte where 2 are
    // needed.
    if (text.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < second_min || second > second_max) return false;
    for (size_t k = 2; k < length; ++k) {
      const auto continuation = static_cast<unsigned char>(text[i + k]);
      if (continuation < 0x80 || continuation > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

std::string ToHex(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Where char is signed, C3 would be negative and the shift would give a negative index. As
    // unsigned it yields 12 and 3, hence "c3".
    const auto byte = static_cast<unsigned char>(c);
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0F];
  }
  return hex;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
  // An even length is also what keeps hex[i + 1] in range below. Empty input passes and gives
  // empty bytes.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "c3", high is 12 and low is 3, so 12 * 16 + 3 = 195, the byte C3.
    bytes += static_cast<char>((high << 4) | low);
  }
  return bytes;
}

// The validity test also protects the later dump(), which by default throws on a string that is
// not UTF-8. The bytes C3 28 fail it, since 28 is no continuation byte, and become {"hex":
// "c328"}.
OrderedJson EncodeBytes(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  return OrderedJson::object({{"hex", ToHex(bytes)}});
}

std::optional<std::string> DecodeBytes(const Json& json) {
  if (json.is_string()) return json.get<std::string>();
  // The size test refuses extra members beside "hex". A plain string "ff00" never gets here: it is
  // four characters of text, not two bytes.
  if (json.is_object() && json.size() == 1 && json.contains("hex") && json["hex"].is_string()) {
    return FromHex(json["hex"].get_ref<const std::string&>());
  }
  return std::nullopt;
}

OrderedJson EncodeFloat(float value) {
  if (std::isnan(value)) return kNaN;
  if (std::isinf(value)) return value > 0 ? kInfinity : kMinusInfinity;
  // The float 0.1f is written as 0.10000000149011612, its exact value as a double in shortest
  // form, and the cast in DecodeFloat restores the same float.
  return static_cast<double>(value);  // exact; the dump prints the shortest text that reads back the same double
}

std::optional<float> DecodeFloat(const Json& json) {
  // Whole numbers count too, so a hand-written "float": 3 reads as 3.0f.
  if (json.is_number()) {
    const double value = json.get<double>();
    // Out-of-range double-to-float conversion is undefined behaviour, so range-check before the cast.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
  }
  if (json.is_string()) {
    const auto& word = json.get_ref<const std::string&>();
    if (word == kNaN) return std::numeric_limits<float>::quiet_NaN();
    if (word == kInfinity) return std::numeric_limits<float>::infinity();
    if (word == kMinusInfinity) return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

std::optional<std::int32_t> DecodeInt(const Json& json) {
  // The parser stores non-negative whole numbers as unsigned, and is_number_integer is true for
  // those as well, so this branch must come first. Read as int64, 18446744073709551615 would turn
  // into -1 and pass the range check. Here 2147483647 is accepted and 2147483648 refused. A number
  // written as 3.0 is a float to the parser and fails both branches.
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  if (json.is_number_integer()) {
    const auto value = json.get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
  }
  return std::nullopt;
}

OrderedJson EncodeEntry(const std::string& key, const PreferenceValue& value) {
  OrderedJson entry = OrderedJson::object();
  entry["key"] = EncodeBytes(key);
  // A variant holds one alternative, so one of these three tests succeeds and the entry ends up
  // with the two members ParsePreferences insists on.
  if (const auto* i = std::get_if<std::int32_t>(&value)) entry["int"] = *i;
  if (const auto* f = std::get_if<float>(&value)) entry["float"] = EncodeFloat(*f);
  if (const auto* s = std::get_if<std::string>(&value)) entry["string"] = EncodeBytes(*s);
  return entry;
}

// Decodes the value member of one entry; on failure says why.
std::optional<PreferenceValue> DecodeValue(const Json& entry, std::string& error) {
  // The caller has already checked that the entry has two members, one of them "key", so at most
  // one of these names is present and their order does not matter.
  if (entry.contains("int")) {
    if (auto i = DecodeInt(entry["int"])) return *i;
    error = "\"int\" is not a whole number in the 32-bit range";
  } else if (entry.contains("float")) {
    if (auto f = DecodeFloat(entry["float"])) return *f;
    error = "\"float\" is not a number in the float range, \"NaN\", \"Infinity\" or \"-Infinity\"";
  } else if (entry.contains("string")) {
    if (auto s = DecodeBytes(entry["string"])) return *std::move(s);
    error = "\"string\" is neither a string nor a {\"hex\": ...} object of hex digit pairs";
  } else {
    error = "it has no \"int\", \"float\" or \"string\" member";
  }
  return std::nullopt;
}

PreferenceParseResult Refuse(std::string error) {
  return {std::nullopt, std::move(error)};
}

// Text from the file quoted in an error: the log gets one short, printable line whatever the file holds.
std::string Printable(std::string_view text) {
  constexpr size_t kMaxLength = 200;
  std::string printable;
  for (char c : text) {
    // Checked before each character, so an escape may overshoot: 199 characters plus "\xff" make
    // 203 before the dots are added. Text of exactly 200 printable characters gets no dots.
    if (printable.size() >= kMaxLength) {
      printable += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      printable += c;
    } else {
      printable += "\\x";
      printable += kHexDigits[byte >> 4];
      printable += kHexDigits[byte & 0x0F];
    }
  }
  return printable;
}

// nlohmann's messages start with a "[json.exception.parse_error.101] " tag that means nothing in a log, and quote the
// token they stopped in.
std::string DescribeParseError(std::string_view message) {
  if (message.starts_with('[')) {
    const auto end = message.find("] ");
    // A message without the closing "] " is kept whole.
    if (end != std::string_view::npos) message.remove_prefix(end + 2);
  }
  return Printable(message);
}

}  // namespace

PreferenceParseResult ParsePreferences(std::string_view bytes) {
  Json document;
  try {
    document = Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::exception& e) {
    return Refuse(DescribeParseError(e.what()));
  }

  if (!document.is_object()) return Refuse("the document is not a JSON object");
  // Presence is tested before each lookup because operator[] on a non-const object would insert
  // the missing member, and the member count below would then be wrong.
  if (!document.contains("version")) return Refuse("there is no \"version\"");
  const std::optional<std::int32_t> version = DecodeInt(document["version"]);
  if (!version) return Refuse("\"version\" is not a whole number");
  if (*version != kPreferenceFileVersion) {
    return Refuse("version " + std::to_string(*version) + " is not supported (expected " +
                  std::to_string(kPreferenceFileVersion) + ")");
  }
  if (!document.contains("entries") || !document["entries"].is_array()) return Refuse("there is no \"entries\" array");
  // Both names are known to exist by now, so a count of 2 rules out any other member.
  if (document.size() != 2) return Refuse("the document has members other than \"version\" and \"entries\"");

  PreferenceMap values;
  const Json& entries = document["entries"];
  for (size_t index = 0; index < entries.size(); ++index) {
    const Json& entry = entries[index];
    const std::string where = "entry " + std::to_string(index) + ": ";
    // The "key" test must precede entry["key"]: looking up an absent member through a const
    // reference is undefined in this library.
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("key")) {
      return Refuse(where + "expected an object with a \"key\" and one value member");
    }
    std::optional<std::string> key = DecodeBytes(entry["key"]);
    if (!key) return Refuse(where + "\"key\" is neither a string nor a {\"hex\": ...} object of hex digit pairs");
    std::string error;
    std::optional<PreferenceValue> value = DecodeValue(entry, error);
    if (!value) return Refuse(where + error);
    // Duplicates are compared as decoded bytes, so "A" and {"hex": "41"} count as the same key.
    // The message quotes the JSON because `key` may already have been moved from.
    if (!values.emplace(*std::move(key), *std::move(value)).second) {
      return Refuse(where + "the key " + Printable(entry["key"].dump()) + " appears twice");
    }
  }
  return {std::move(values), {}};
}

std::string SerializePreferences(const PreferenceMap& values) {
  // The frame is built by hand to get one entry per line; dump() without an indent stays on a
  // single line, as newlines inside strings are escaped.
  std::string text = "{\n  \"version\": " + std::to_string(kPreferenceFileVersion) + ",\n  \"entries\": [";
  const char* separator = "\n    ";
  for (const auto& [key, value] : values) {
    text += separator;
    text += EncodeEntry(key, value).dump();
    separator = ",\n    ";
  }
  // The first entry is preceded by a line break alone, later ones by a comma too. An empty map
  // adds no separator and closes directly as "entries": [].
  text += values.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

}  // namespace engine
