/*
 * Runs the built program through the shell with its output sent to files in a fresh folder, then
 * reads them back as lines and deletes the folder.
 */
#include "tests/app/support/spook_run.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
// one and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string MakeTempDir(const std::string& label) {
  static std::atomic<int> counter{0};
  // The process id keeps concurrent test processes apart, the counter the calls within one.
  const fs::path dir = fs::temp_directory_path() /
                       ("spook-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

SpookRun RunSpook(const std::vector<std::string>& arguments) {
  const fs::path dir = MakeTempDir("run");
  std::ostringstream command;
  command << Quoted(SPOOK_BINARY);
  for (const std::string& argument : arguments) command << ' ' << Quoted(argument);
  command << " >" << Quoted((dir / "out").string()) << " 2>" << Quoted((dir / "err").string()) << " </dev/null";
  SpookRun run;
  const int raw = std::system(command.str().c_str());
  // std::system gives a wait status, not an exit code: on Linux, exit 3 arrives as 768.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = LinesOf(dir / "out");
  run.err = LinesOf(dir / "err");
  fs::remove_all(dir);
  return run;
}

}  // namespace testing_support
