#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/scratch_directory.hpp"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two contents with the same keys, big enough that a save takes a while and a kill lands inside one. The second
// string of each is not valid UTF-8, so both encodings of the file are in play.
PreferenceMap Content(char fill) {
  return {
      {"text", std::string(96 * 1024, fill)},
      {"bytes", std::string(32 * 1024, fill) + "\xff"},
      {"number", static_cast<std::int32_t>(fill)},
      {"ratio", static_cast<float>(fill) / 7.0f},
  };
}

void Apply(const PreferenceMap& content, PreferenceStore& store) {
  store.SetString("text", std::get<std::string>(content.at("text")));
  store.SetString("bytes", std::get<std::string>(content.at("bytes")));
  store.SetInt("number", std::get<std::int32_t>(content.at("number")));
  store.SetFloat("ratio", std::get<float>(content.at("ratio")));
}

using testing_support::ScratchDirectory;

using testing_support::ReadBytes;

// Saves A and B in turn for ever; writes one byte to `ready_fd` once the first save is done. Never returns.
[[noreturn]] void SaveForever(const fs::path& file, const PreferenceMap& a, const PreferenceMap& b, int ready_fd) {
  ::alarm(10);  // should the test process die first, do not outlive it by much
  PreferenceStore store(file);
  for (bool use_b = true, first = true;; use_b = !use_b, first = false) {
    Apply(use_b ? b : a, store);
    if (!store.Save()) ::_exit(1);
    if (first && (::write(ready_fd, "!", 1) != 1 || ::close(ready_fd) != 0)) ::_exit(2);
  }
}

// Spins until `path` exists; false if it has not appeared within `limit`.
bool AwaitFile(const fs::path& path, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::error_code ignored;
  while (!fs::exists(path, ignored)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

TEST(PreferenceStoreCrash, KillDuringSaveLeavesOneWholeContent) {
  ScratchDirectory dir;
  const fs::path file = dir.Path() / "prefs.json";
  const PreferenceMap a = Content('a');
  const PreferenceMap b = Content('b');
  {
    // A third content first, so a child that never got to save cannot pass for one that did.
    PreferenceStore store(file);
    Apply(Content('c'), store);
    ASSERT_TRUE(store.Save());
  }

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // A save spends most of its time encoding; the kill is aimed at the writing that follows, which starts when the
  // temporary file appears. Delays are spread evenly on a log scale from 1 us to 1 ms, so that both the first bytes
  // of the write and the fsync and rename after it get hit.
  const fs::path temporary = file.string() + ".tmp";
  std::uniform_real_distribution<double> log_delay_us(0.0, std::log(1000.0));
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);  // the child must not inherit buffered output and print it twice
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveForever(file, a, b, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    const bool writing = got == 1 && AwaitFile(temporary, std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(std::exp(log_delay_us(random))));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the child failed before its first save, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_TRUE(writing) << "the child never began its second save";

    const PreferenceParseResult parsed = ParsePreferences(ReadBytes(file));
    ASSERT_TRUE(parsed.values.has_value()) << parsed.error;
    ASSERT_TRUE(*parsed.values == a || *parsed.values == b) << "the file holds neither whole content";
  }

  // A kill may leave the temporary file behind; the next run loads and saves as usual regardless.
  LogCapture log;
  PreferenceStore store(file);
  store.SetInt("number", 1);
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace engine
