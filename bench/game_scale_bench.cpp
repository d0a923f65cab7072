// How the game's costs grow with the house: the catalogue's largest level with its house copied side by side 1, 4, 8
// and 16 times (bench/house_copies.hpp). For each count:
//   frame  the median and 99th percentile of World::Step over 1,200 frames of play (the enemy on its route, the
//          ghost flying to a floor every second), and the median of the frames in which a tap went down;
//   load   the median of 10 loads of the level into the game scene: parsed, instantiated (with the navigation bake)
//          and its first frame stepped, each in a fresh world. The game itself parses every level of the catalogue
//          once, when the catalogue loads with the game scene; a level change (Continue, a restart) then costs the
//          instantiation and the first frame, shown on their own as "change".
// Goals: frame median <= 30 us and load <= 10 ms with 8 copies, the tap frame <= 0.3 ms with 16.
//
// With `--write-level N FILE` it writes the level with N copies to FILE instead (for timing a whole headless spook
// process on it, see scripts/bench.sh).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/game_run.hpp"
#include "bench/house_copies.hpp"
#include "bench/registered_benchmarks.hpp"
#include "engine/assets/instantiate.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

constexpr int kFrames = 1200;
constexpr int kLoads = 10;
constexpr double kTapInterval = 1.0;  // seconds
constexpr const char* kLevelPath = "levels/house_copies.json";

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  const size_t rank = std::min(samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(samples.size())));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank), samples.end());
  return samples[rank];
}

struct Row {
  int copies = 0;
  size_t objects = 0;
  double median = 0, p99 = 0, tap = 0;  // microseconds
  int taps = 0;
  double load = 0;                                              // milliseconds
  double change = 0;                                            // instantiate + first frame
  double parse = 0, instantiate = 0, firstFrame = 0, bake = 0;  // parts of it, each the median of its own
};
std::vector<Row> g_rows;

std::string LargestLevelText(std::string& error) {
  const auto level = game_bench::LargestShippedLevel(error);
  if (!level) return "";
  return testing_support::ReadBytes(game_bench::ShippedAssetRoot() / level->path);
}

// A fresh game world whose catalogue holds the one level `text`.
std::unique_ptr<engine::World> WorldWithLevel(const std::string& text, std::string& error) {
  auto world = game_bench::NewGameWorld(error);
  if (!world) return nullptr;
  world->Assets().AddFile(kLevelPath, text);
  world->Assets().AddFile(kCatalogueAssetPath, std::string(R"({"levels": [")") + kLevelPath + "\"]}");
  return world;
}

bool PlayFrames(const std::string& text, Row& row, std::string& error) {
  auto world = WorldWithLevel(text, error);
  if (!world) return false;
  world->Prefs().SetInt("CurrentLevelNumber", 0);
  world->Scenes().LoadScene(0);
  if (!game_bench::PlayScript(*world, game_bench::StartScript(), error)) return false;
  row.objects = world->Objects().size();
  game_bench::FloorTapper taps(kTapInterval);
  std::vector<double> frames, tapFrames;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (!taps.BeforeFrame(*world, error)) return false;
    const auto start = Clock::now();
    world->Step(game_bench::kFrameTime);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    frames.push_back(us);
    if (world->Pointer().PointerDown()) tapFrames.push_back(us);
  }
  row.median = Percentile(frames, 0.5);
  row.p99 = Percentile(frames, 0.99);
  row.tap = Median(tapFrames);
  row.taps = static_cast<int>(tapFrames.size());
  return true;
}

engine::Transform* LevelParent(engine::World& world) {
  for (const auto& object : world.Objects())
    if (object && object->Name() == "Level Parent") return &object->transform();
  return nullptr;
}

struct LoadTimes {
  double parse = 0, instantiate = 0, firstFrame = 0, bake = 0;
  double Total() const { return parse + instantiate + firstFrame; }
  double LevelChange() const { return instantiate + firstFrame; }
};

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One load as the level manager places a level, timed from the text to the end of its first frame, with the
// navigation bake (part of the instantiation) timed again on its own.
bool LoadOnce(const std::string& text, LoadTimes& times, std::string& error) {
  auto world = game_bench::NewGameWorld(error);
  if (!world) return false;
  world->Assets().AddFile(kCatalogueAssetPath, R"({"levels": []})");
  world->Scenes().LoadScene(0);
  for (int frame = 0; frame < 3; ++frame) world->Step(game_bench::kFrameTime);
  engine::Transform* parent = LevelParent(*world);

  const auto start = Clock::now();
  auto parsed = world->Assets().ParseTemplate(text, kLevelPath);
  if (!parsed) {
    error = parsed.Error().Text();
    return false;
  }
  const auto parsedAt = Clock::now();
  auto level = engine::Instantiate(*world, **parsed, parent);
  if (!level) {
    error = level.Error().Text();
    return false;
  }
  const auto instantiatedAt = Clock::now();
  if (parent) (*level)->transform().SetPosition(parent->Position());
  world->Step(game_bench::kFrameTime);
  times = {Milliseconds(start, parsedAt), Milliseconds(parsedAt, instantiatedAt),
           Milliseconds(instantiatedAt, Clock::now()), 0};
  times.bake = game_bench::NavBakeMilliseconds(**level);
  return true;
}

void BM_HouseCopies(benchmark::State& state) {
  std::string error;
  const std::string original = LargestLevelText(error);
  if (original.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  Row row;
  row.copies = static_cast<int>(state.range(0));
  const std::string text = game_bench::LevelWithHouseCopies(original, row.copies);
  for (auto _ : state) {
    if (!PlayFrames(text, row, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<LoadTimes> loads;
    for (int load = 0; load < kLoads; ++load) {
      LoadTimes times;
      if (!LoadOnce(text, times, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      loads.push_back(times);
    }
    const auto median = [&](auto part) {
      std::vector<double> values;
      for (const LoadTimes& load : loads) values.push_back(part(load));
      return Median(values);
    };
    row.load = median([](const LoadTimes& t) { return t.Total(); });
    row.change = median([](const LoadTimes& t) { return t.LevelChange(); });
    row.parse = median([](const LoadTimes& t) { return t.parse; });
    row.instantiate = median([](const LoadTimes& t) { return t.instantiate; });
    row.firstFrame = median([](const LoadTimes& t) { return t.firstFrame; });
    row.bake = median([](const LoadTimes& t) { return t.bake; });
  }
  state.counters["objects"] = static_cast<double>(row.objects);
  state.counters["median_us"] = row.median;
  state.counters["p99_us"] = row.p99;
  state.counters["tap_us"] = row.tap;
  state.counters["load_ms"] = row.load;
  state.counters["change_ms"] = row.change;
  g_rows.push_back(row);
}
BENCHMARK(BM_HouseCopies)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

int WriteLevel(int copies, const char* path) {
  std::string error;
  const std::string original = LargestLevelText(error);
  if (original.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ofstream out(path, std::ios::binary);
  out << game_bench::LevelWithHouseCopies(original, copies);
  return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write-level") return WriteLevel(std::atoi(argv[2]), argv[3]);
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  if (g_rows.empty()) return 1;
  std::printf(
      "copies objects frame_median_us frame_p99_us tap_frame_us (taps) load_ms = parse + instantiate (bake) "
      "+ first frame; change_ms\n");
  for (const Row& row : g_rows)
    std::printf("%6d %7zu %15.1f %12.1f %12.1f (%d) %7.2f = %.2f + %.2f (%.2f) + %.2f; %.2f\n", row.copies, row.objects,
                row.median, row.p99, row.tap, row.taps, row.load, row.parse, row.instantiate, row.bake, row.firstFrame,
                row.change);
  const auto at = [](int copies) {
    for (const Row& row : g_rows)
      if (row.copies == copies) return row;
    return Row{};
  };
  std::printf(
      "house copies: frame median x8 %.1f us (goal <= 30), tap frame x16 %.0f us (goal <= 300), load x8 %.2f ms "
      "(goal <= 10; a level change %.2f ms)\n",
      at(8).median, at(16).tap, at(8).load, at(8).change);
  return 0;
}
