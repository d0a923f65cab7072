#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/math.hpp"

namespace app {

// One line of a pointer script. Coordinates are screen pixels with the origin at the top left; durations are
// seconds of game time.
struct WaitAction {
  double seconds;
};
struct TapAction {
  std::string object;  // an active scene object with a collider, tapped at its collider's on-screen centre
};
struct TapUiAction {
  std::string element;  // an active UI element, tapped at the centre of its rectangle
};
struct TapAtAction {
  engine::Vec2 point;
};
struct HoldAtAction {
  engine::Vec2 point;
  double seconds;
};
struct DragAction {
  engine::Vec2 from, to;
  double seconds;
};
struct RubAction {
  std::string object;  // swept across its on-screen bounds while held
  double seconds;
};
struct QuitAction {};

using ScriptAction =
    std::variant<WaitAction, TapAction, TapUiAction, TapAtAction, HoldAtAction, DragAction, RubAction, QuitAction>;

struct ScriptLine {
  int number;  // 1-based line in the file
  ScriptAction action;
};

struct Script {
  std::string name;  // file name, for messages
  std::vector<ScriptLine> lines;
};

struct ScriptParseResult {
  std::optional<Script> script;
  std::string error;  // "<name>:<line>: <problem>" when script is empty
};

// Blank lines and lines starting with '#' are skipped. Object names run to the end of the line (and may hold
// spaces); `rub` takes its seconds as the last word. Durations must be finite and >= 0; coordinates finite.
ScriptParseResult ParseScript(std::string_view text, std::string_view name);

// The line as a script would write it (used by the recorder), e.g. "tap-at 360 640".
std::string FormatAction(const ScriptAction& action);

}  // namespace app
