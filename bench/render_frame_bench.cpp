// One rendered frame of the game in play at 720 x 1280: the catalogue's largest level, five seconds after tap to play,
// drawn by the software renderer into a plain 32-bit surface, with no display. The figure is a frame as the game draws
// it: one FramePainter kept from frame to frame (as the window keeps its painter, its text and sprite textures made
// once) and the flush that makes the renderer carry it out, on an ARGB8888 surface (the layout the game's screenshots
// and window use). Beside it: the same on an RGBA8888 surface, and a cold frame, app::DrawFrame with a fresh painter
// (the font opened and every text drawn anew), as a single screenshot is. Each runs 9 repetitions and reports their
// median. Goal: <= 4 ms.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_painter.hpp"
#include "app/render/frame_renderer.hpp"
#include "bench/game_run.hpp"
#include "bench/registered_benchmarks.hpp"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr double kGoal = 4;  // milliseconds
constexpr int kSecondsInPlay = 5;

// The largest level in play, built on first use for every benchmark of the program; main destroys it before the
// program's statics go.
std::unique_ptr<engine::World> g_world;
std::string g_worldError;

engine::World* LevelInPlay(std::string& error) {
  if (!g_world && g_worldError.empty()) {
    const auto level = game_bench::LargestShippedLevel(g_worldError);
    if (level) g_world = game_bench::OpenGameAt(level->position, g_worldError);
    if (g_world && game_bench::PlayScript(*g_world, game_bench::StartScript(), g_worldError)) {
      game_bench::FloorTapper taps(game_bench::kFloorTapInterval);
      for (int frame = 0; frame < kSecondsInPlay * 60 && g_worldError.empty(); ++frame)
        if (taps.BeforeFrame(*g_world, g_worldError)) g_world->Step(game_bench::kFrameTime);
    }
    if (!g_worldError.empty()) g_world.reset();
  }
  error = g_worldError;
  return g_world.get();
}

// A software renderer drawing into its own surface of the screen's size.
class SurfaceRenderer {
 public:
  explicit SurfaceRenderer(Uint32 format)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  ~SurfaceRenderer() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SurfaceRenderer(const SurfaceRenderer&) = delete;
  SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;

  SDL_Renderer* Get() const { return renderer_; }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// Milliseconds of every frame of the ARGB8888 benchmarks, for the closing line.
std::vector<double> g_keptPainterTimes;
std::vector<double> g_coldFrameTimes;

// Frames of the level in play into a fresh surface of `format`, each drawn by the function `start(world, renderer)`
// returns and flushed; their times go to `times` when it is given.
template <class Start>
void Frames(benchmark::State& state, Uint32 format, std::vector<double>* times, Start start) {
  std::string error;
  engine::World* world = LevelInPlay(error);
  SurfaceRenderer renderer(format);
  if (!world || !renderer.Get()) {
    state.SkipWithError(world ? SDL_GetError() : error.c_str());
    return;
  }
  world->SetScreenSize({kWidth, kHeight});
  auto draw = start(*world, renderer.Get());
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    draw(*world);
    SDL_RenderFlush(renderer.Get());
    if (times)
      times->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
}

// One painter for every frame, as the window has.
auto KeptPainter(engine::World& world, SDL_Renderer* renderer) {
  return [painter = std::make_unique<app::FramePainter>(renderer, world.Assets().Root())](engine::World& w) {
    painter->Draw(w);
  };
}

// A fresh painter for each frame, as a screenshot has.
auto FreshPainter(engine::World&, SDL_Renderer* renderer) {
  return [renderer](engine::World& w) { app::DrawFrame(w, renderer); };
}

void BM_KeptPainterFrameArgb8888(benchmark::State& state) {
  Frames(state, SDL_PIXELFORMAT_ARGB8888, &g_keptPainterTimes, KeptPainter);
}
BENCHMARK(BM_KeptPainterFrameArgb8888)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_KeptPainterFrameRgba8888(benchmark::State& state) {
  Frames(state, SDL_PIXELFORMAT_RGBA8888, nullptr, KeptPainter);
}
BENCHMARK(BM_KeptPainterFrameRgba8888)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ColdFrameArgb8888(benchmark::State& state) {
  Frames(state, SDL_PIXELFORMAT_ARGB8888, &g_coldFrameTimes, FreshPainter);
}
BENCHMARK(BM_ColdFrameArgb8888)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!game_bench::RunRegisteredBenchmarks(argc, argv)) return 1;
  g_world.reset();
  if (g_keptPainterTimes.empty() || g_coldFrameTimes.empty()) return 1;
  std::printf(
      "rendered frame, %dx%d, software renderer on ARGB8888: median %.2f ms per frame with a kept painter, as the game "
      "draws; %.2f ms cold, with a fresh painter (goal <= %.0f)\n",
      kWidth, kHeight, Median(g_keptPainterTimes), Median(g_coldFrameTimes), kGoal);
  return 0;
}
