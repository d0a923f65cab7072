// The pointer-script parser: any text is either refused with "<name>:<line>: <problem>", a short line without control
// bytes however long or binary the input, or parsed into actions whose durations are finite and not negative, whose
// coordinates are finite, and which the recorder's formatting writes as lines that parse back to the same line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/script/script.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

constexpr std::string_view kFileName = "fuzz.txt";

bool IsDuration(double seconds) {
  return std::isfinite(seconds) && seconds >= 0;
}

bool IsPoint(const engine::Vec2& point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}

bool InRange(const app::ScriptAction& action) {
  struct Checker {
    bool operator()(const app::WaitAction& a) const { return IsDuration(a.seconds); }
    bool operator()(const app::TapAction& a) const { return !a.object.empty(); }
    bool operator()(const app::TapUiAction& a) const { return !a.element.empty(); }
    bool operator()(const app::TapAtAction& a) const { return IsPoint(a.point); }
    bool operator()(const app::HoldAtAction& a) const { return IsPoint(a.point) && IsDuration(a.seconds); }
    bool operator()(const app::DragAction& a) const {
      return IsPoint(a.from) && IsPoint(a.to) && IsDuration(a.seconds);
    }
    bool operator()(const app::RubAction& a) const { return !a.object.empty() && IsDuration(a.seconds); }
    bool operator()(const app::QuitAction&) const { return true; }
  };
  return std::visit(Checker{}, action);
}

// Words are quoted to at most 80 characters of four bytes each; the rest of a message is the parser's own text.
bool IsShortPrintableLine(std::string_view text) {
  constexpr size_t kLongest = 1024;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return text.size() <= kLongest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::ScriptParseResult parsed = app::ParseScript(text, kFileName);
  if (!parsed.script) {
    const std::string prefix = std::string(kFileName) + ":";
    fuzz::Check(parsed.error.starts_with(prefix) && parsed.error.size() > prefix.size() &&
                    std::isdigit(static_cast<unsigned char>(parsed.error[prefix.size()])),
                "an error names the file and the line", parsed.error);
    fuzz::Check(IsShortPrintableLine(parsed.error), "an error is a short line without control bytes", parsed.error);
    return 0;
  }
  int previous = 0;
  for (const app::ScriptLine& line : parsed.script->lines) {
    fuzz::Check(line.number > previous, "lines are numbered in order from 1");
    previous = line.number;
    const std::string formatted = app::FormatAction(line.action);
    fuzz::Check(InRange(line.action), "durations are finite and >= 0, coordinates finite, names non-empty", formatted);

    // What the recorder writes must play back as it was recorded.
    const app::ScriptParseResult again = app::ParseScript(formatted, kFileName);
    fuzz::Check(again.script && again.script->lines.size() == 1, "a formatted line parses back", formatted);
    fuzz::Check(app::FormatAction(again.script->lines[0].action) == formatted,
                "a formatted line parses back to the same action", formatted);
  }
  return 0;
}
