// A headless frame of the game in play: the catalogue's largest level (by object count), started as a player starts
// it, then 3,600 frames (a minute of play) while the enemy walks its route and the ghost flies to a floor every two
// seconds. Each frame's World::Step is timed on its own; the figures are the median and the 99th percentile of those
// 3,600 times. Goals: median <= 50 us, p99 <= 200 us.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/game_run.hpp"
#include "bench/registered_benchmarks.hpp"

namespace {

constexpr int kFrames = 3600;
constexpr double kMedianGoal = 50;  // microseconds
constexpr double kP99Goal = 200;

struct Figures {
  std::string level;
  size_t objects = 0;
  double median = 0, p99 = 0;
  bool ghostSurvived = false;
};
Figures g_figures;

// The value below which `fraction` of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double fraction) {
  const size_t rank = std::min(samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(samples.size())));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank), samples.end());
  return samples[rank];
}

void BM_LargestLevelFrame(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const auto run = game_bench::RunLargestLevel(kFrames, error);
    if (!run) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<double> times;
    for (const game_bench::FrameSample& frame : run->frames) times.push_back(frame.microseconds);
    g_figures = {run->level.path, run->level.objects, Percentile(times, 0.5), Percentile(times, 0.99),
                 run->ghostSurvived};
    state.counters["median_us"] = g_figures.median;
    state.counters["p99_us"] = g_figures.p99;
    state.counters["max_us"] = *std::max_element(times.begin(), times.end());
    state.counters["objects"] = static_cast<double>(run->level.objects);
    state.counters["ghost_flights"] = run->floorTaps;
  }
}
BENCHMARK(BM_LargestLevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  if (g_figures.level.empty()) return 1;
  std::printf("game frame, %s (%zu objects), %d frames%s: median %.1f us (goal <= %.0f), p99 %.1f us (goal <= %.0f)\n",
              g_figures.level.c_str(), g_figures.objects, kFrames,
              g_figures.ghostSurvived ? "" : " (the ghost died during the run)", g_figures.median, kMedianGoal,
              g_figures.p99, kP99Goal);
  return 0;
}
