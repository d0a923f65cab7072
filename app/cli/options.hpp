#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asks for. Paths are as given (relative to the working directory).
struct Options {
  bool headless = false;
  bool autoplay = false;
  bool help = false;
  bool dev = false;               // --dev: add the developer tools to the game scene
  std::string assets;             // --assets DIR; empty: next to the program, then the source tree's assets/
  std::string prefs;              // --prefs FILE; empty: the default store (or memory only with --level)
  std::string level;              // --level FILE: play this one level template instead of the catalogue
  std::string script;             // --script FILE
  std::string record;             // --record FILE: write the taps of this session as a script
  std::string checkLevel;         // --check-level FILE: list the level's problems and exit
  std::string screenshot;         // --screenshot FILE: PNG of the last frame
  std::string soundOut;           // --sound-out FILE: the session's sound as a WAV
  std::optional<double> seconds;  // --seconds S: stop after S seconds of game time
  std::optional<uint64_t> seed;   // --seed N
  int screenWidth = 720;          // --screen WxH
  int screenHeight = 1280;
};

struct OptionsResult {
  std::optional<Options> options;
  std::string error;  // one line, when options is empty
};

// Parses argv[1..]. Never exits or prints; the caller reports `error` and exits 2.
OptionsResult ParseOptions(const std::vector<std::string>& arguments);

// The usage text printed by --help.
const char* UsageText();

}  // namespace app
