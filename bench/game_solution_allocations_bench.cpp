// Heap allocations in real play: every shipped level played from the game scene with the solution shipped beside it
// (possession, frights, hiding, the mini-games, the win), then the victory window's Continue, which brings up the
// next level. Allocations are counted around each World::Step. Only the frames of a level change may allocate: the
// frames in which the active scene or the level object changes. Goal: 0 in every other frame; the program fails
// (exit status 1) when any other frame allocates, and the test suite runs it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/script/script.hpp"
#include "app/script/script_player.hpp"
#include "bench/game_run.hpp"
#include "bench/registered_benchmarks.hpp"
#include "game/game_flow/level.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

struct LevelFigures {
  std::string level;
  int frames = 0;
  int levelChangeFrames = 0;
  long steadyAllocations = 0;  // in the other frames
  int steadyFramesThatAllocate = 0;
  int firstAllocatingFrame = -1;
};
std::vector<LevelFigures> g_levels;

// The level's solution with Continue tapped once the victory window is up, and a few seconds of the next level.
std::optional<app::Script> SolutionThenContinue(const std::string& levelPath, std::string& error) {
  const std::filesystem::path path = game_bench::ShippedAssetRoot() / levelPath;
  const std::filesystem::path solution = path.parent_path() / (path.stem().string() + ".solution.txt");
  app::ScriptParseResult parsed = app::ParseScript(testing_support::ReadBytes(solution), solution.string());
  if (!parsed.script) {
    error = parsed.error;
    return std::nullopt;
  }
  app::Script script = std::move(*parsed.script);
  const int line = script.lines.empty() ? 0 : script.lines.back().number;
  script.lines.push_back({line + 1, app::WaitAction{3.0}});
  script.lines.push_back({line + 2, app::TapUiAction{"Continue Button"}});
  script.lines.push_back({line + 3, app::WaitAction{3.0}});
  return script;
}

bool PlayLevel(const game_bench::CatalogueLevel& level, LevelFigures& figures, std::string& error) {
  auto script = SolutionThenContinue(level.path, error);
  if (!script) return false;
  auto world = game_bench::OpenGameAt(level.position, error);
  if (!world) return false;
  figures.level = level.path;
  app::ScriptPlayer player(std::move(*script), game_bench::kFrameTime);
  const auto currentLevel = [&] { return world->FindObjectOfType<Level>(/*includeInactive=*/true); };
  const auto activeScene = [&] {
    return world->Scenes().ActiveScene() ? world->Scenes().ActiveScene()->buildIndex : -1;
  };
  // SPOOK_TRACE_ALLOCATIONS=1 prints the call stacks of the allocations in the frames that should make none.
  std::optional<testing_support::AllocationTrace> trace;
  if (std::getenv("SPOOK_TRACE_ALLOCATIONS")) trace.emplace();
  while (!player.Finished()) {
    if (!player.BeforeFrame(*world)) {
      error = level.path + ": " + player.Error();
      return false;
    }
    // A Ref rather than a pointer: the next level may be built where the last one was.
    const engine::Ref<Level> levelBefore = currentLevel();
    const int sceneBefore = activeScene();
    if (trace) trace->Clear();
    const long before = testing_support::AllocationsSoFar();
    world->Step(game_bench::kFrameTime);
    const long allocations = testing_support::AllocationsSoFar() - before;
    ++figures.frames;
    if (levelBefore != currentLevel() || activeScene() != sceneBefore) {
      ++figures.levelChangeFrames;
    } else if (allocations > 0) {
      figures.steadyAllocations += allocations;
      ++figures.steadyFramesThatAllocate;
      if (figures.firstAllocatingFrame < 0) figures.firstAllocatingFrame = figures.frames;
      if (trace) {
        std::fprintf(stderr, "%s frame %d: %ld allocations\n", level.path.c_str(), figures.frames, allocations);
        trace->Print(stderr);
      }
    }
  }
  return true;
}

void BM_SolutionAllocations(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const std::vector<game_bench::CatalogueLevel> levels = game_bench::ShippedLevels(error);
    if (levels.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    g_levels.clear();
    long total = 0;
    for (const game_bench::CatalogueLevel& level : levels) {
      LevelFigures figures;
      if (!PlayLevel(level, figures, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      total += figures.steadyAllocations;
      g_levels.push_back(figures);
    }
    state.counters["steady_allocations"] = static_cast<double>(total);
  }
}
BENCHMARK(BM_SolutionAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  if (g_levels.empty()) return 1;
  long total = 0;
  for (const LevelFigures& level : g_levels) {
    std::printf("%s: %d frames (%d of a level change), %ld allocations in %d other frames (first at frame %d)\n",
                level.level.c_str(), level.frames, level.levelChangeFrames, level.steadyAllocations,
                level.steadyFramesThatAllocate, level.firstAllocatingFrame);
    total += level.steadyAllocations;
  }
  std::printf("solution allocations, %zu levels with Continue: %ld outside the frames of a level change (goal 0)\n",
              g_levels.size(), total);
  if (total == 0) return 0;
  std::fprintf(stderr,
               "FAILED: steady frames of real play allocated %ld times; SPOOK_TRACE_ALLOCATIONS=1 prints where\n",
               total);
  return 1;
}
