// The preference-store reader: any bytes are either refused with one printable line, or read into values that
// write back to a file which reads into exactly the same values and writes back to the same bytes.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/preference_format.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

// Equal as the store promises: the same type and, for floats, the same bits (any two NaNs count as equal).
bool SameValue(const engine::PreferenceValue& a, const engine::PreferenceValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return (std::isnan(*x) && std::isnan(y)) || std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(y);
  }
  return a == b;
}

bool SameValues(const engine::PreferenceMap& a, const engine::PreferenceMap& b) {
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
    if (x->first != y->first || !SameValue(x->second, y->second)) return false;
  return true;
}

bool IsPrintableLine(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const engine::PreferenceParseResult parsed = engine::ParsePreferences(bytes);
  if (!parsed.values) {
    fuzz::Check(!parsed.error.empty(), "a refused file says why");
    fuzz::Check(IsPrintableLine(parsed.error), "the reason is one printable line for the log", parsed.error);
    return 0;
  }
  fuzz::Check(parsed.error.empty(), "an accepted file has no error", parsed.error);

  const std::string written = engine::SerializePreferences(*parsed.values);
  const engine::PreferenceParseResult reread = engine::ParsePreferences(written);
  fuzz::Check(reread.values.has_value(), "what the store writes, it reads back", reread.error);
  fuzz::Check(SameValues(*parsed.values, *reread.values), "values survive a save and a load", written);
  fuzz::Check(engine::SerializePreferences(*reread.values) == written, "the same values write the same bytes");
  return 0;
}
