// spook: the game's executable. Plays in a window, or headless for tests and tools; see --help.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/options.hpp"
#include "app/render/frame_renderer.hpp"
#include "app/session/session.hpp"
#include "app/tools/level_checker.hpp"
#include "app/window/window_loop.hpp"
#include "engine/core/log.hpp"

namespace {

// The exit status: the run happened and everything was kept; it happened but progress, the recording or the
// screenshot could not be saved; or it was refused (bad arguments or files) before or while playing.
constexpr int kRan = 0;
constexpr int kNotSaved = 1;
constexpr int kBadInput = 2;

void Report(const std::string& message) {
  std::fprintf(stderr, "spook: %s\n", message.c_str());
}

int Fail(const std::string& message) {
  Report(message);
  return kBadInput;
}

// Steps the session as fast as the machine goes until it is done.
bool RunHeadless(app::Session& session, std::string& error) {
  while (!session.Done())
    if (!session.Frame(error)) return false;
  return true;
}

// The program's own file, however it was started: argv[0] is only a bare name when the shell found it on PATH.
std::filesystem::path ProgramFile(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(argv0) : self;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  app::OptionsResult parsed = app::ParseOptions(arguments);
  if (!parsed.options) return Fail(parsed.error);
  app::Options options = *parsed.options;
  const std::filesystem::path program = ProgramFile(argv[0]);
  if (options.help) {
    std::fputs(app::UsageText(), stdout);
    return kRan;
  }
  if (!options.checkLevel.empty()) return app::CheckLevel(options, program.c_str());

  std::string error;
  // A screenshot needs GL ES 3: without it the run is refused before its first frame.
  if (!options.screenshot.empty() && !app::CanDrawScreenshots(error)) return Fail(error);
  std::unique_ptr<app::Session> session;
  bool headless = options.headless;
  if (!headless) {
    session = app::Session::Open(options, program, error);
    if (!session) return Fail(error);
    const app::WindowResult result = app::RunWindow(*session, error);
    if (result == app::WindowResult::Failed) return Fail(error);
    if (result == app::WindowResult::NoDisplay) {
      std::fprintf(stderr, "spook: no display (%s); playing headless with --autoplay\n", error.c_str());
      headless = true;
      options.headless = true;
      if (options.script.empty()) options.autoplay = true;
      session.reset();
    }
  }
  if (headless) {
    session = app::Session::Open(options, program, error);
    if (!session) return Fail(error);
    if (!RunHeadless(*session, error)) return Fail(error);
  }
  // Progress is saved even when the screenshot is not.
  bool saved = true;
  if (!options.screenshot.empty() && !app::SaveScreenshot(session->World(), options.screenshot, error)) {
    Report(error);
    saved = false;
  }
  error.clear();
  if (!session->Close(error)) {
    if (!error.empty()) Report(error);
    saved = false;
  }
  std::puts(session->Summary().c_str());
  return saved ? kRan : kNotSaved;
}
