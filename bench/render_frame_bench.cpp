// One rendered frame of the game in play at 720 x 1280: the catalogue's largest level, five seconds after tap to play,
// drawn by the software renderer into a plain 32-bit surface, with no display. The figure is app::DrawFrame and the
// flush that makes the renderer carry it out, on an ARGB8888 surface (the layout the game's screenshots and window
// use); the same on an RGBA8888 surface, and one frame of a painter kept from frame to frame (as the window keeps
// its painter, its text and sprite textures made once), are beside it. Each runs 9 repetitions and reports their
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

// Every DrawFrame of the ARGB8888 benchmark, milliseconds, for the closing line.
std::vector<double> g_drawFrameTimes;

void DrawFrameInto(benchmark::State& state, Uint32 format, std::vector<double>* times) {
  std::string error;
  engine::World* world = LevelInPlay(error);
  SurfaceRenderer renderer(format);
  if (!world || !renderer.Get()) {
    state.SkipWithError(world ? SDL_GetError() : error.c_str());
    return;
  }
  world->SetScreenSize({kWidth, kHeight});
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    app::DrawFrame(*world, renderer.Get());
    SDL_RenderFlush(renderer.Get());
    if (times)
      times->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_DrawFrameArgb8888(benchmark::State& state) {
  DrawFrameInto(state, SDL_PIXELFORMAT_ARGB8888, &g_drawFrameTimes);
}
BENCHMARK(BM_DrawFrameArgb8888)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_DrawFrameRgba8888(benchmark::State& state) {
  DrawFrameInto(state, SDL_PIXELFORMAT_RGBA8888, nullptr);
}
BENCHMARK(BM_DrawFrameRgba8888)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_KeptPainterFrameArgb8888(benchmark::State& state) {
  std::string error;
  engine::World* world = LevelInPlay(error);
  SurfaceRenderer renderer(SDL_PIXELFORMAT_ARGB8888);
  if (!world || !renderer.Get()) {
    state.SkipWithError(world ? SDL_GetError() : error.c_str());
    return;
  }
  world->SetScreenSize({kWidth, kHeight});
  app::FramePainter painter(renderer.Get(), world->Assets().Root());
  for (auto _ : state) {
    painter.Draw(*world);
    SDL_RenderFlush(renderer.Get());
  }
}
BENCHMARK(BM_KeptPainterFrameArgb8888)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_world.reset();
  if (g_drawFrameTimes.empty()) return 1;
  std::sort(g_drawFrameTimes.begin(), g_drawFrameTimes.end());
  std::printf("rendered frame, %dx%d, software renderer on ARGB8888: median %.2f ms per DrawFrame (goal <= %.0f)\n",
              kWidth, kHeight, g_drawFrameTimes[g_drawFrameTimes.size() / 2], kGoal);
  return 0;
}
