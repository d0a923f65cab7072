// Loading a level: the catalogue's largest level (by object count) read from its file's text into the game scene as the
// level manager places it: parsed, instantiated under the level parent (the navigation data is baked during
// instantiation, the world's bake cache being empty), and its first frame stepped. Each iteration starts from a fresh
// world whose game scene is up without a level (an empty catalogue stands in for the shipped one), so nothing is
// cached. The figure is the median of 30 loads, with the median of each part beside it and the navigation bake alone
// timed on the same geometry. Goal: <= 20 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/game_run.hpp"
#include "bench/registered_benchmarks.hpp"
#include "engine/assets/instantiate.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

constexpr int kLoads = 30;
constexpr double kGoal = 20;  // milliseconds

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Times of one load, milliseconds.
struct LoadTimes {
  double parse = 0, instantiate = 0, firstFrame = 0, bake = 0;
  double Total() const { return parse + instantiate + firstFrame; }
};

// The game scene up in a fresh world, with no level in it; null with `error` set when it does not come up.
std::unique_ptr<engine::World> GameSceneWithoutLevel(std::string& error) {
  auto world = game_bench::NewGameWorld(error);
  if (!world) return nullptr;
  world->Assets().AddFile(kCatalogueAssetPath, R"({"levels": []})");
  world->Scenes().LoadScene(0);
  for (int frame = 0; frame < 3; ++frame) world->Step(game_bench::kFrameTime);
  if (!world->Scenes().ActiveScene() || world->Scenes().ActiveScene()->buildIndex != 1) {
    error = "the game scene did not come up";
    return nullptr;
  }
  return world;
}

engine::Transform* LevelParent(engine::World& world) {
  for (const auto& object : world.Objects())
    if (object && object->Name() == "Level Parent") return &object->transform();
  return nullptr;
}

bool LoadOnce(const std::string& path, const std::string& text, LoadTimes& times, std::string& error) {
  auto world = GameSceneWithoutLevel(error);
  if (!world) return false;
  engine::Transform* parent = LevelParent(*world);

  const auto start = Clock::now();
  auto parsed = world->Assets().ParseTemplate(text, path);
  const auto parsedAt = Clock::now();
  if (!parsed) {
    error = parsed.Error().Text();
    return false;
  }
  auto level = engine::Instantiate(*world, **parsed, parent);
  const auto instantiatedAt = Clock::now();
  if (!level) {
    error = level.Error().Text();
    return false;
  }
  if (parent) (*level)->transform().SetPosition(parent->Position());
  world->Step(game_bench::kFrameTime);
  const auto steppedAt = Clock::now();
  times = {Milliseconds(start, parsedAt), Milliseconds(parsedAt, instantiatedAt),
           Milliseconds(instantiatedAt, steppedAt), 0};

  // The bake on its own, on the geometry the level's surface baked.
  times.bake = game_bench::NavBakeMilliseconds(**level);
  return true;
}

struct Figures {
  std::string level;
  size_t objects = 0;
  double total = 0;
  LoadTimes parts;  // the median of each part on its own
};
Figures g_figures;

void BM_LoadLargestLevel(benchmark::State& state) {
  std::string error;
  const auto level = game_bench::LargestShippedLevel(error);
  if (!level) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string text = testing_support::ReadBytes(game_bench::ShippedAssetRoot() / level->path);

  std::vector<LoadTimes> loads;
  for (auto _ : state) {
    LoadTimes times;
    if (!LoadOnce(level->path, text, times, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(times.Total() / 1000.0);
    loads.push_back(times);
  }
  const auto median = [&](auto part) {
    std::vector<double> values;
    for (const LoadTimes& load : loads) values.push_back(part(load));
    return Median(values);
  };
  g_figures = {
      level->path,
      level->objects,
      median([](const LoadTimes& t) { return t.Total(); }),
      {median([](const LoadTimes& t) { return t.parse; }), median([](const LoadTimes& t) { return t.instantiate; }),
       median([](const LoadTimes& t) { return t.firstFrame; }), median([](const LoadTimes& t) { return t.bake; })}};
  state.counters["total_ms"] = g_figures.total;
  state.counters["parse_ms"] = g_figures.parts.parse;
  state.counters["instantiate_ms"] = g_figures.parts.instantiate;
  state.counters["bake_ms"] = g_figures.parts.bake;
  state.counters["first_frame_ms"] = g_figures.parts.firstFrame;
}
BENCHMARK(BM_LoadLargestLevel)->Iterations(kLoads)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  if (g_figures.level.empty()) return 1;
  std::printf(
      "level load, %s (%zu objects), median of %d: %.2f ms (goal <= %.0f); parse %.2f ms, instantiate %.2f ms "
      "(the navigation bake in it %.2f ms), first frame %.2f ms\n",
      g_figures.level.c_str(), g_figures.objects, kLoads, g_figures.total, kGoal, g_figures.parts.parse,
      g_figures.parts.instantiate, g_figures.parts.bake, g_figures.parts.firstFrame);
  return 0;
}
