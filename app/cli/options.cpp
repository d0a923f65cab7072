/*
 * Turns the command-line words into an Options value or a one-line error. Small parsers check
 * numbers and sizes strictly; a table maps each option that takes a value to a description of that
 * value and a setter, while plain switches are matched by name in the loop. The words are read
 * from left to right and the first bad one ends the parse. Conflicts between options are checked
 * once all words are read, so their order does not matter.
 */
#include "app/cli/options.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/number_text.hpp"

namespace app {
namespace {

// The finite check turns away infinities and NaN, which would otherwise slip past a range test
// such as s < 0, as NaN compares false with everything.
bool ParseNumber(const std::string& text, double& out) {
  return engine::ParseDouble(text, out) && std::isfinite(out);
}

// The number must fill the whole text: "12a" stops early and fails the end check. Empty text, a
// sign and values beyond 64 bits fail too, because from_chars reports an error for them.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseScreen(const std::string& text, int& width, int& height) {
  // Splits at the first x: "720x1280" gives "720" and "1280". A second x lands in the height text
  // and makes that number fail, as does an empty side in "720x".
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  uint64_t w = 0, h = 0;
  if (!ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h)) return false;
  // Below 64 pixels nothing of the game is readable; above 8192 the software renderer runs out of budget.
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  // Written only after both sides have passed, so a refused size leaves the caller's values as
  // they were. The 8192 limit also makes the narrowing to int lossless.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

// The default screen size shown here is repeated from the Options fields, and the option names
// from ParseOptions; change them together.
const char* UsageText() {
  return "usage: spook [options]\n"
         "  (no options)            play in a window; with no display, run --headless --autoplay\n"
         "  --headless              no window: fixed 1/60 s frames, as fast as the machine goes\n"
         "  --assets DIR            asset folder (default: next to the program, then the source tree's assets/)\n"
         "  --prefs FILE            preference store file\n"
         "  --level FILE            play this one level template instead of the catalogue\n"
         "  --script FILE           drive the pointer from a script\n"
         "  --autoplay              play the current level's shipped solution script\n"
         "  --seconds S             stop after S seconds of game time\n"
         "  --seed N                seed the random generator\n"
         "  --screen WxH            screen size in pixels (default 720x1280)\n"
         "  --screenshot FILE       save a PNG of the last frame\n"
         "  --record FILE           write the taps of this session as a script\n"
         "  --sound-out FILE        write what the player would hear as a 16-bit PCM WAV (headless too)\n"
         "  --check-level FILE      list every problem of a level template, exit 2 when there is any\n"
         "  --dev                   add the developer panel (level picker, frame-rate counter, corner tap hides the "
         "UI)\n"
         "  --help                  this text\n"
         "exit status: 0 ran; 1 ran but progress, the recording or the screenshot could not be saved; 2 bad input\n";
}

OptionsResult ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  using Setter = std::function<bool(const std::string&)>;
  // Each entry pairs the words used in error messages with a setter that returns false to refuse
  // the value. The setters capture options by reference, so the table must not outlive this call.
  // The text setters assign first and then report whether the value was non-empty; a refused value
  // does no harm, since options is then not returned.
  const std::map<std::string, std::pair<std::string, Setter>> valued = {
      {"--assets", {"a folder", [&](const std::string& v) { return options.assets = v, !v.empty(); }}},
      {"--prefs", {"a file", [&](const std::string& v) { return options.prefs = v, !v.empty(); }}},
      {"--level", {"a file", [&](const std::string& v) { return options.level = v, !v.empty(); }}},
      {"--script", {"a file", [&](const std::string& v) { return options.script = v, !v.empty(); }}},
      {"--record", {"a file", [&](const std::string& v) { return options.record = v, !v.empty(); }}},
      {"--check-level", {"a file", [&](const std::string& v) { return options.checkLevel = v, !v.empty(); }}},
      {"--screenshot", {"a file", [&](const std::string& v) { return options.screenshot = v, !v.empty(); }}},
      {"--sound-out", {"a file", [&](const std::string& v) { return options.soundOut = v, !v.empty(); }}},
      {"--seconds",
       {"a number of seconds >= 0",
        [&](const std::string& v) {
          double s = 0;
          if (!ParseNumber(v, s) || s < 0) return false;
          options.seconds = s;
          return true;
        }}},
      {"--seed",
       {"a whole number >= 0",
        [&](const std::string& v) {
          uint64_t n = 0;
          if (!ParseUnsigned(v, n)) return false;
          options.seed = n;
          return true;
        }}},
      {"--screen",
       {"WIDTHxHEIGHT, each 64 to 8192",
        [&](const std::string& v) { return ParseScreen(v, options.screenWidth, options.screenHeight); }}},
  };

  // A repeated option overwrites its earlier value, so the last one wins. --help does not end the
  // loop: a bad word after it is still an error.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--autoplay") {
      options.autoplay = true;
    } else if (arg == "--dev") {
      options.dev = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (auto it = valued.find(arg); it != valued.end()) {
      if (i + 1 >= arguments.size()) return {std::nullopt, arg + ": missing value (" + it->second.first + ")"};
      // Takes the next word as the value, whatever it looks like, and moves past it: "--level
      // --dev" sets the level to "--dev" and does not switch on the developer tools.
      const std::string& value = arguments[++i];
      if (!it->second.second(value))
        return {std::nullopt, arg + ": expected " + it->second.first + ", got '" + value + "'"};
    } else {
      return {std::nullopt, "unknown argument '" + arg + "' (see --help)"};
    }
  }
  // Only explicit switches meet here; main may turn on autoplay later, and does so only when there
  // is no script.
  if (options.autoplay && !options.script.empty())
    return {std::nullopt, "--autoplay and --script both drive the pointer; give one of them"};
  return {options, ""};
}

}  // namespace app
