// Peak resident memory of a headless run through every level: a child process (this program run again with
// --play-every-level) opens the game at the catalogue's first position and, in one world, plays each level's shipped
// solution script and taps the victory window's continue button, which reloads the game scene with the next level, as a
// player goes through the catalogue. The figure is the child's peak resident set (ru_maxrss of wait4), which covers the
// whole program: code, the asset caches, every level's world. Goal: <= 60 MB.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/game_run.hpp"
#include "bench/registered_benchmarks.hpp"
#include "game/game_flow/statistics.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

constexpr const char* kChildFlag = "--play-every-level";
constexpr double kGoal = 60;  // megabytes

// The child's work: every level of the catalogue in play order, in one world. Returns the exit status: 0 when every
// level was won by its solution.
int PlayEveryLevel() {
  std::string error;
  const auto levels = game_bench::ShippedLevels(error);
  auto world = levels.empty() ? nullptr : game_bench::OpenGameAt(0, error);
  for (size_t i = 0; world && i < levels.size() && error.empty(); ++i) {
    const std::string solutionPath = SolutionPathOf(levels[i].path);
    app::ScriptParseResult solution =
        app::ParseScript(testing_support::ReadBytes(game_bench::ShippedAssetRoot() / solutionPath), solutionPath);
    if (!solution.script) {
      error = solution.error;
      break;
    }
    if (!game_bench::PlayScript(*world, std::move(*solution.script), error)) break;
    if (Statistics::PlayerLevel() != static_cast<int>(i) + 2) {
      error = levels[i].path + ": not won by its solution";
      break;
    }
    // The victory window fades in; its continue button then reloads the game scene with the next level.
    std::vector<app::ScriptAction> next;
    next.emplace_back(app::WaitAction{2.0});
    next.emplace_back(app::TapUiAction{"Continue Button"});
    next.emplace_back(app::WaitAction{1.0});
    game_bench::PlayScript(*world, game_bench::MakeScript("continue", std::move(next)), error);
  }
  if (error.empty()) return 0;
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}

double g_peakMegabytes = 0;
size_t g_levels = 0;

void BM_PeakMemoryThroughEveryLevel(benchmark::State& state) {
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      execl("/proc/self/exe", "game_peak_memory_bench", kChildFlag, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the child run through every level failed (see its message above)");
      return;
    }
    g_peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
  }
  std::string error;
  g_levels = game_bench::ShippedLevels(error).size();
  state.counters["peak_MB"] = g_peakMegabytes;
  state.counters["levels"] = static_cast<double>(g_levels);
}
BENCHMARK(BM_PeakMemoryThroughEveryLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == kChildFlag) return PlayEveryLevel();
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  if (g_peakMegabytes <= 0) return 1;
  std::printf("peak resident memory, headless run through all %zu levels: %.1f MB (goal <= %.0f)\n", g_levels,
              g_peakMegabytes, kGoal);
  return 0;
}
