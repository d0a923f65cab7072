#pragma once

#include <string>
#include <vector>

namespace testing_support {

// One run of the real `spook` executable, as a player or CI would run it from a shell.
struct SpookRun {
  int status = -1;               // exit status; -1 when it did not exit normally
  std::vector<std::string> out;  // lines of standard output
  std::vector<std::string> err;  // lines of standard error
};

// Runs the built `spook` with these arguments (each quoted for the shell) and collects what it printed.
SpookRun RunSpook(const std::vector<std::string>& arguments);

// A fresh temporary folder for one test, removed by the caller (or left behind in /tmp on failure).
std::string MakeTempDir(const std::string& label);

}  // namespace testing_support
