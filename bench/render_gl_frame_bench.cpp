// Pictures of the game drawn by the GL ES 3 renderer at 720 x 1280 in the headless context (SDL's offscreen driver on
// Mesa's llvmpipe, no display): level 6, the whole house, five seconds into play, and its victory screen after its
// shipped solution. One renderer is kept from picture to picture, as the window keeps it. Per
// picture:
//   our_cpu_ms    CPU time of the thread that draws, inside FrameRenderer::Draw: our code and the driver's work on
//                 the calls it makes, without the rasterising;
//   total_cpu_ms  CPU time of the whole process for Draw and glFinish: the rasteriser's threads too;
//   draw_calls    GL draw calls (goal <= 64);
//   allocs        heap allocations during Draw (goal 0).
// The iteration time is the wall clock of Draw and glFinish.

#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>

#include "app/render/gl/gl.hpp"
#include "app/render/gl/offscreen_picture.hpp"
#include "app/script/script.hpp"
#include "bench/game_run.hpp"
#include "bench/registered_benchmarks.hpp"
#include "engine/assets/asset_database.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr const char* kLevel = "level_6_haunted_house";
constexpr int kSecondsInPlay = 5;
constexpr int kWarmUpPictures = 3;  // the first pictures make textures and buffers

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class Moment { InPlay, Victory };

// Level 6 at a moment, built on first use (the moments' benchmarks run one after the other); main destroys them before
// the program's statics go.
std::unique_ptr<engine::World> g_worlds[2];
std::string g_errors[2];

engine::World* LevelAt(Moment moment, std::string& error) {
  const int i = static_cast<int>(moment);
  if (!g_worlds[i] && g_errors[i].empty()) {
    // One game world at a time: the game's singletons and the script player's camera belong to the current one.
    for (auto& other : g_worlds) other.reset();
    std::string& failure = g_errors[i];
    int position = -1;
    for (const game_bench::CatalogueLevel& level : game_bench::ShippedLevels(failure))
      if (level.path.find(kLevel) != std::string::npos) position = level.position;
    if (position < 0 && failure.empty()) failure = std::string(kLevel) + " is not in the catalogue";
    if (position >= 0) g_worlds[i] = game_bench::OpenGameAt(position, failure);
    if (g_worlds[i] && moment == Moment::InPlay &&
        game_bench::PlayScript(*g_worlds[i], game_bench::StartScript(), failure)) {
      game_bench::FloorTapper taps(game_bench::kFloorTapInterval);
      for (int frame = 0; frame < kSecondsInPlay * 60 && failure.empty(); ++frame)
        if (taps.BeforeFrame(*g_worlds[i], failure)) g_worlds[i]->Step(game_bench::kFrameTime);
    }
    if (g_worlds[i] && moment == Moment::Victory) {
      const auto text = g_worlds[i]->Assets().ReadText("levels/level_6_haunted_house.solution.txt");
      app::ScriptParseResult solution = app::ParseScript(text ? *text : "", "level 6 solution");
      if (!solution.script)
        failure = solution.error;
      else if (game_bench::PlayScript(*g_worlds[i], std::move(*solution.script), failure))
        for (int frame = 0; frame < 120; ++frame) g_worlds[i]->Step(game_bench::kFrameTime);
    }
    if (!failure.empty()) g_worlds[i].reset();
  }
  error = g_errors[i];
  return g_worlds[i].get();
}

void GlPictures(benchmark::State& state, Moment moment) {
  std::string error;
  engine::World* world = LevelAt(moment, error);
  std::unique_ptr<app::gl::OffscreenPicture> output;
  if (world) output = app::gl::OffscreenPicture::Open(kWidth, kHeight, world->Assets().Root(), error);
  if (!output) {
    state.SkipWithError(error.c_str());
    return;
  }
  world->SetScreenSize({kWidth, kHeight});
  const engine::Vec2 size{kWidth, kHeight};
  for (int i = 0; i < kWarmUpPictures; ++i) output->Renderer().Draw(*world, size);
  glFinish();
  double ourCpu = 0, totalCpu = 0;
  long allocations = 0, drawCalls = 0;
  for (auto _ : state) {
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const testing_support::AllocationCount count;
    const app::gl::FrameStats stats = output->Renderer().Draw(*world, size);
    allocations += count.Count();
    ourCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    glFinish();
    totalCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    drawCalls += stats.drawCalls;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["our_cpu_ms"] = ourCpu * 1e3 / n;
  state.counters["total_cpu_ms"] = totalCpu * 1e3 / n;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
  state.counters["allocs"] = static_cast<double>(allocations) / n;
}

void BM_GlLevelInPlay(benchmark::State& state) {
  GlPictures(state, Moment::InPlay);
}
void BM_GlVictoryScreen(benchmark::State& state) {
  GlPictures(state, Moment::Victory);
}
BENCHMARK(BM_GlLevelInPlay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlVictoryScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  for (auto& world : g_worlds) world.reset();
  return 0;
}
