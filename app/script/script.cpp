/*
 * Converts scripts between text and ScriptAction values. ParseScript takes the text line by line,
 * trims it, splits it into words and lets the first word choose the action; the first bad line
 * ends the parse with a message and no script. FormatAction goes the other way, writing one action
 * as a line with the same verbs and order of arguments. The two must change together, or formatted
 * lines no longer parse.
 */
#include "app/script/script.hpp"

#include "app/script/message_text.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/number_text.hpp"

namespace app {
namespace {

// What separates words and pads lines; '\r' too, for scripts saved with Windows line ends. Trimming and splitting
// must agree on it, or a word made only of '\r' would count as a word yet trim away to nothing.
constexpr std::string_view kBlanks = " \t\r";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return kBlanks.find(c) != std::string_view::npos;
}

// Returns a view into `text`, as Words does, so the results last only as long as the text they
// came from.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Blanks at the end of the text leave `start` at its end with nothing after it, so no empty
    // word is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Refuses infinity and NaN. A NaN would otherwise pass the check for negative durations, because
// comparing it with 0 is false.
bool Number(std::string_view word, double& out) {
  return engine::ParseDouble(word, out) && std::isfinite(out);
}

// Nine significant digits are enough to read a float back unchanged, and %g drops trailing zeros:
// 0.5 stays "0.5". Durations are doubles and may lose digits beyond the ninth.
std::string Compact(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

}  // namespace

ScriptParseResult ParseScript(std::string_view text, std::string_view name) {
  Script script{std::string(name), {}};
  // Editors on some systems start a UTF-8 file with a byte order mark; it is no part of the first line.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int number = 0;
  size_t pos = 0;
  // `pos` may equal the size, which gives an empty last line after a final newline; the step to
  // size + 1 is what ends the loop. An empty text thus gives a script without lines.
  while (pos <= text.size()) {
    const size_t end = text.find('\n', pos);
    const std::string_view raw = text.substr(pos, end == std::string_view::npos ? text.size() - pos : end - pos);
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    // Counted before blank lines and comments are skipped, so that messages carry the line number
    // an editor shows.
    ++number;
    const std::string_view line = Trim(raw);
    // '#' starts a comment only at the front of a line; in "tap Door # left" it is part of the
    // object's name.
    if (line.empty() || line.front() == '#') continue;

    const auto fail = [&](const std::string& problem) {
      return ScriptParseResult{std::nullopt, std::string(name) + ":" + std::to_string(number) + ": " + problem};
    };
    const std::vector<std::string_view> words = Words(line);
    const std::string verb(words.front());
    // The rest of the line as written, not rejoined from words, so a name keeps its inner blanks:
    // "tap Big  Door" names "Big  Door" with both spaces.
    const std::string_view rest = Trim(line.substr(words.front().size()));
    std::vector<double> numbers;
    // Fills `numbers` and returns nothing, or returns the problem. It has to run before
    // `coordinates` and before `numbers` is read, since they index what it leaves there.
    const auto numbersAfterVerb = [&](size_t count, const char* shape) -> std::optional<std::string> {
      if (words.size() != count + 1) return QuoteForMessage(verb) + " takes " + shape;
      numbers.clear();
      for (size_t i = 1; i < words.size(); ++i) {
        double value = 0;
        if (!Number(words[i], value)) return QuoteForMessage(words[i]) + " is not a number";
        numbers.push_back(value);
      }
      return std::nullopt;
    };
    // Points are kept as floats: a finite number past the float range would turn infinite there.
    const auto coordinates = [&](size_t count) -> std::optional<std::string> {
      // numbers[i] was read from words[i + 1], because words[0] is the verb.
      for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(static_cast<float>(numbers[i])))
          return QuoteForMessage(words[i + 1]) + " is out of range for a coordinate";
      return std::nullopt;
    };
    const auto duration = [&](double seconds) -> std::optional<std::string> {
      // Zero is accepted.
      if (seconds < 0) return "a duration cannot be negative";
      return std::nullopt;
    };

    ScriptAction action;
    if (verb == "wait") {
      if (auto problem = numbersAfterVerb(1, "<seconds>")) return fail(*problem);
      if (auto problem = duration(numbers[0])) return fail(*problem);
      action = WaitAction{numbers[0]};
    } else if (verb == "tap" || verb == "tap-ui") {
      if (rest.empty()) return fail(QuoteForMessage(verb) + " takes <object name>");
      if (verb == "tap")
        action = TapAction{std::string(rest)};
      else
        action = TapUiAction{std::string(rest)};
    } else if (verb == "tap-at") {
      if (auto problem = numbersAfterVerb(2, "<x> <y>")) return fail(*problem);
      if (auto problem = coordinates(2)) return fail(*problem);
      action = TapAtAction{{numbers[0], numbers[1]}};
    } else if (verb == "hold-at") {
      if (auto problem = numbersAfterVerb(3, "<x> <y> <seconds>")) return fail(*problem);
      if (auto problem = coordinates(2)) return fail(*problem);
      if (auto problem = duration(numbers[2])) return fail(*problem);
      action = HoldAtAction{{numbers[0], numbers[1]}, numbers[2]};
    } else if (verb == "drag") {
      if (auto problem = numbersAfterVerb(5, "<x0> <y0> <x1> <y1> <seconds>")) return fail(*problem);
      if (auto problem = coordinates(4)) return fail(*problem);
      if (auto problem = duration(numbers[4])) return fail(*problem);
      action = DragAction{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}, numbers[4]};
    } else if (verb == "rub") {
      double seconds = 0;
      // At least three words: the verb, one or more for the name, and the seconds. Only the last
      // word is the duration, so "rub Crate 2 1.5" rubs "Crate 2" for 1.5 seconds.
      if (words.size() < 3 || !Number(words.back(), seconds)) return fail("'rub' takes <object name> <seconds>");
      if (auto problem = duration(seconds)) return fail(*problem);
      // The line is trimmed, so `rest` ends exactly with the last word: cutting 3 characters from
      // "Old Lamp 2.5" leaves "Old Lamp " and the trim drops the blank.
      const std::string_view object = Trim(rest.substr(0, rest.size() - words.back().size()));
      action = RubAction{std::string(object), seconds};
    } else if (verb == "quit") {
      if (words.size() != 1) return fail("'quit' takes nothing");
      action = QuitAction{};
    } else {
      // This list of verbs is written by hand and must follow the branches above.
      return fail("unknown action " + QuoteForMessage(verb) + " (wait, tap, tap-ui, tap-at, hold-at, drag, rub, quit)");
    }
    // Keeps the line number of the text, which differs from the index in `lines` once blank lines
    // or comments were skipped.
    script.lines.push_back({number, std::move(action)});
  }
  return {std::move(script), ""};
}

// std::visit needs an overload for every kind of action, so a new kind does not compile until it
// is given its text here.
std::string FormatAction(const ScriptAction& action) {
  struct Formatter {
    std::string operator()(const WaitAction& a) const { return "wait " + Compact(a.seconds); }
    std::string operator()(const TapAction& a) const { return "tap " + a.object; }
    std::string operator()(const TapUiAction& a) const { return "tap-ui " + a.element; }
    std::string operator()(const TapAtAction& a) const {
      return "tap-at " + Compact(a.point.x) + " " + Compact(a.point.y);
    }
    std::string operator()(const HoldAtAction& a) const {
      return "hold-at " + Compact(a.point.x) + " " + Compact(a.point.y) + " " + Compact(a.seconds);
    }
    std::string operator()(const DragAction& a) const {
      return "drag " + Compact(a.from.x) + " " + Compact(a.from.y) + " " + Compact(a.to.x) + " " + Compact(a.to.y) +
             " " + Compact(a.seconds);
    }
    std::string operator()(const RubAction& a) const { return "rub " + a.object + " " + Compact(a.seconds); }
    std::string operator()(const QuitAction&) const { return "quit"; }
  };
  return std::visit(Formatter{}, action);
}

}  // namespace app
