// Heap allocations of a steady frame of the game in play: the run of game_frame_bench (the catalogue's largest level,
// 3,600 frames while the enemy walks its route and the ghost flies to a floor every two seconds), counted with the
// shared allocation counter around each World::Step. The figure is the mean over frames 120 to 3,600, once pools
// and buffers have reached their working size. Goal: 0.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/game_run.hpp"
#include "bench/registered_benchmarks.hpp"

namespace {

constexpr int kFrames = 3600;
constexpr int kWarmUpFrames = 120;

struct Figures {
  std::string level;
  long allocations = 0;  // over the steady frames
  int framesThatAllocate = 0;
  bool ghostSurvived = false;
};
Figures g_figures;

constexpr int kSteadyFrames = kFrames - kWarmUpFrames;

void BM_LargestLevelFrameAllocations(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const auto run = game_bench::RunLargestLevel(kFrames, error);
    if (!run) {
      state.SkipWithError(error.c_str());
      return;
    }
    g_figures = {run->level.path, 0, 0, run->ghostSurvived};
    for (int frame = kWarmUpFrames; frame < kFrames; ++frame) {
      const long allocations = run->frames[static_cast<size_t>(frame)].allocations;
      g_figures.allocations += allocations;
      if (allocations > 0) ++g_figures.framesThatAllocate;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_figures.allocations) / kSteadyFrames;
    state.counters["frames_that_allocate"] = g_figures.framesThatAllocate;
    state.counters["ghost_flights"] = run->floorTaps;
  }
}
BENCHMARK(BM_LargestLevelFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  if (g_figures.level.empty()) return 1;
  std::printf("game frame allocations, %s, frames %d-%d%s: %.2f per frame, %ld in all, in %d of %d frames (goal 0)\n",
              g_figures.level.c_str(), kWarmUpFrames, kFrames,
              g_figures.ghostSurvived ? "" : " (the ghost died during the run)",
              static_cast<double>(g_figures.allocations) / kSteadyFrames, g_figures.allocations,
              g_figures.framesThatAllocate, kSteadyFrames);
  return 0;
}
