/*
 * Checks the text form of input scripts in both directions and how scripts run over time.
 * ParseScript turns text into numbered actions or an error message, FormatAction turns an action
 * back into its line, ScriptPlayer carries out a script one frame at a time on a stepping world,
 * and Recorder turns per-frame pointer states into script text. The recorder test closes the
 * circle by parsing what was recorded.
 */
#include <gtest/gtest.h>

#include "app/script/recorder.hpp"
#include "app/script/script.hpp"
#include "app/script/script_player.hpp"
#include "engine/testing/stepping_world.hpp"

namespace app {
namespace {

TEST(Script, EveryActionParsesAndFormatsBack) {
  const char* text =
      "# a comment\n"
      "\n"
      "wait 1.5\n"
      "tap Scaring Chair\n"
      "tap-ui TapToPlayButton\n"
      "tap-at 360 640\n"
      "hold-at 10 20 0.5\n"
      "drag 1 2 3 4 0.25\n"
      "rub Dusty Mirror 2\n"
      "quit\n";
  const ScriptParseResult parsed = ParseScript(text, "level.solution");
  ASSERT_TRUE(parsed.script) << parsed.error;
  const auto& lines = parsed.script->lines;
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].number, 3);
  const std::vector<std::string> formatted = {
      "wait 1.5",          "tap Scaring Chair", "tap-ui TapToPlayButton", "tap-at 360 640",
      "hold-at 10 20 0.5", "drag 1 2 3 4 0.25", "rub Dusty Mirror 2",     "quit"};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(FormatAction(lines[i].action), formatted[i]);
  // An object name may contain spaces: the last word of a rub line is the duration and what
  // precedes it is the name.
  EXPECT_EQ(std::get<RubAction>(lines[6].action).object, "Dusty Mirror");
}

TEST(Script, BadLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"jump 1", "s.txt:1: unknown action 'jump' (wait, tap, tap-ui, tap-at, hold-at, drag, rub, quit)"},
      {"wait\n", "s.txt:1: 'wait' takes <seconds>"},
      {"\nwait -1", "s.txt:2: a duration cannot be negative"},
      {"wait nan", "s.txt:1: 'nan' is not a number"},
      {"tap", "s.txt:1: 'tap' takes <object name>"},
      {"tap-at 1", "s.txt:1: 'tap-at' takes <x> <y>"},
      {"drag 1 2 3 4", "s.txt:1: 'drag' takes <x0> <y0> <x1> <y1> <seconds>"},
      {"rub Mirror", "s.txt:1: 'rub' takes <object name> <seconds>"},
      {"quit now", "s.txt:1: 'quit' takes nothing"},
  };
  for (const Case& c : cases) {
    const ScriptParseResult parsed = ParseScript(c.text, "s.txt");
    EXPECT_FALSE(parsed.script) << c.text;
    EXPECT_EQ(parsed.error, c.error);
  }
}

// The s suffix keeps the bytes after the NUL in the control byte case; a plain literal would end
// the string at "jump". The expected messages show control and invalid bytes as \x escapes and cut
// a long word to 80 characters plus "...".
TEST(Script, JunkInAFileMakesShortReadableMessages) {
  using namespace std::string_literals;
  const std::string longName(10'000'000, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // empty: the script parses
  };
  const Case cases[] = {
      {"a byte order mark before the first line", "\xEF\xBB\xBFwait 1\n", ""},
      {"NUL and control bytes", "jump\0\x01\x1b[2J"s,
       "s.txt:1: unknown action 'jump\\x00\\x01\\x1b[2J' (wait, tap, tap-ui, tap-at, hold-at, drag, rub, quit)"},
      {"bytes that are not UTF-8", "wait \xff\xfe", "s.txt:1: '\\xff\\xfe' is not a number"},
      {"UTF-8 is kept as it is", "wait f\xC3\xBCnf", "s.txt:1: 'f\xC3\xBCnf' is not a number"},
      {"a 10 MB word", "wait " + longName, "s.txt:1: '" + std::string(80, 'x') + "...' is not a number"},
      {"a 10 MB action", longName,
       "s.txt:1: unknown action '" + std::string(80, 'x') +
           "...' (wait, tap, tap-ui, tap-at, hold-at, drag, rub, quit)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScriptParseResult parsed = ParseScript(c.text, "s.txt");
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.script.has_value(), c.error.empty());
  }
}

// Far longer than any run: the line lasts until the run's time limit stops it, never wrapping to a frame or less.
TEST(ScriptPlayer, HugeDurationsLastAsLongAsAsked) {
  // At 60 frames a second 1e9 seconds is 6e10 frames, more than a 32-bit int holds, and 1e300
  // seconds is beyond any built-in integer type.
  for (const char* line : {"wait 1e9", "hold-at 10 10 1e9", "drag 0 0 10 10 1e300"}) {
    SCOPED_TRACE(line);
    // The quit line makes an early end visible: had the long action finished within the 600
    // frames, ten seconds of play, the player would have moved on to it.
    ScriptParseResult parsed = ParseScript(std::string(line) + "\nquit\n", "s.txt");
    ASSERT_TRUE(parsed.script) << parsed.error;
    engine::SteppingWorld world;
    ScriptPlayer player(std::move(*parsed.script), 1.0f / 60.0f);
    for (int frame = 0; frame < 600; ++frame) {
      ASSERT_TRUE(player.BeforeFrame(world)) << player.Error();
      world.StepFrame();
    }
    EXPECT_FALSE(player.Finished());
    EXPECT_FALSE(world.QuitRequested());
  }
}

TEST(Recorder, PressesBecomeLinesThatReplayOnTheSameFrames) {
  const float dt = 1.0f / 60.0f;
  Recorder recorder(dt);
  const auto idle = [&](int frames) {
    for (int i = 0; i < frames; ++i) recorder.Frame(false, {0, 0});
  };
  idle(30);
  recorder.Frame(true, {100, 200});  // a tap: one frame down
  idle(2);
  // Thirty frames down at 60 a second make the 0.5 seconds of the hold-at line. The single idle
  // frame after it is the release, so no wait line stands between the hold and the drag.
  for (int i = 0; i < 30; ++i) recorder.Frame(true, {50, 60});  // a hold
  idle(1);
  // The pointer moves from x = 10 to 10 + 10 * 9 = 100 over ten frames, which is 0.166666667
  // seconds.
  for (int i = 0; i < 10; ++i) recorder.Frame(true, {10.0f + 10.0f * i, 300});  // a drag
  // The first of these frames releases the drag, leaving four for the final wait: 4 / 60 =
  // 0.0666666667.
  idle(5);

  const ScriptParseResult replay = ParseScript(recorder.Text(), "recorded");
  ASSERT_TRUE(replay.script) << replay.error;
  std::vector<std::string> lines;
  for (const auto& line : replay.script->lines) lines.push_back(FormatAction(line.action));
  // The tap releases in frame 31, the hold presses in frame 33: one idle frame between them.
  EXPECT_EQ(lines, (std::vector<std::string>{"wait 0.5", "tap-at 100 200", "wait 0.0166666667", "hold-at 50 60 0.5",
                                             "drag 10 300 100 300 0.166666667", "wait 0.0666666667"}));
}

}  // namespace
}  // namespace app
