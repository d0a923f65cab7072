#include "app/web/browser_loop.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/audio/sound_device.hpp"
#include "app/render/camera_nudge.hpp"
#include "app/render/gl/frame_renderer.hpp"
#include "app/render/gl/gl_context.hpp"
#include "app/session/session.hpp"
#include "app/window/pointer_tracker.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/prefs/preference_store.hpp"

namespace app {
namespace {

// After a stall (a hidden tab, a slow first frame) the game catches up at most this much time.
constexpr double kMaxCatchUpSeconds = 0.25;
constexpr const char* kCanvas = "#canvas";

double Seconds() {
  return emscripten_get_now() / 1000.0;
}

engine::Vec2 WindowSize(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Everything the running page owns. It lives until the session is done; the browser keeps calling Tick meanwhile.
struct BrowserGame {
  ~BrowserGame() {
    renderer.reset();
    sound.reset();
    context.reset();
    if (window) SDL_DestroyWindow(window);
  }
  std::unique_ptr<Session> session;
  SDL_Window* window = nullptr;
  std::unique_ptr<gl::Context> context;  // WebGL 2
  std::unique_ptr<gl::FrameRenderer> renderer;
  std::optional<SoundDevice> sound;
  PointerTracker pointer;
  CameraNudge nudge;
  double previous = 0;
  double accumulator = 0;
};

std::unique_ptr<BrowserGame> g_game;
uint64_t g_pictures = 0;
double g_workSeconds = 0;  // spent in Tick: the game's own part of every picture

void Stop() {
  emscripten_cancel_main_loop();
  g_game->session->World().HapticDevice().SetOutput(nullptr);
  g_game.reset();
}

void Finish() {
  std::string error;
  if (!g_game->session->Close(error))
    std::fprintf(stderr, "spook: %s\n", error.c_str());
  else
    std::puts(g_game->session->Summary().c_str());
  Stop();
}

void AdvanceAndDraw() {
  BrowserGame& game = *g_game;
  Session& session = *game.session;
  engine::World& world = session.World();

  const engine::Vec2 windowSize = WindowSize(game.window);
  SDL_Event event;
  while (SDL_PollEvent(&event)) game.pointer.Handle(event, windowSize);

  const double now = Seconds();
  game.accumulator += std::min(now - game.previous, kMaxCatchUpSeconds);
  game.previous = now;
  const Letterbox windowBox = Letterbox::Fit(world.ScreenSize(), windowSize);
  while (game.accumulator >= Session::kFrameTime) {
    const PointerTracker::Sample sample = game.pointer.Next(windowBox);
    session.SetPointer(sample.pressed, sample.position);
    std::string error;
    if (!session.Frame(error)) {
      std::fprintf(stderr, "spook: %s\n", error.c_str());
      Stop();
      return;
    }
    game.sound->Update(world);
    game.accumulator -= Session::kFrameTime;
    if (session.Done()) {
      Finish();
      return;
    }
  }

  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(game.window, &width, &height);
  game.renderer->Draw(world, {static_cast<float>(width), static_cast<float>(height)}, game.nudge.Offset(now));
  SDL_GL_SwapWindow(game.window);
  ++g_pictures;
}

void Tick() {
  const double started = Seconds();
  AdvanceAndDraw();
  g_workSeconds += Seconds() - started;
}

// A phone's browser may discard a hidden tab without another event, so a hidden page is the last sure moment to keep
// what changed since the last save (a switched setting, say).
EM_BOOL SaveWhenHidden(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event, void* /*userData*/) {
  if (event->hidden && g_game) {
    engine::PreferenceStore& prefs = g_game->session->World().Prefs();
    if (prefs.HasUnsavedChanges()) prefs.Save();
  }
  return EM_FALSE;
}

}  // namespace

bool StartBrowserLoop(std::unique_ptr<Session> session, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  auto game = std::make_unique<BrowserGame>();
  game->session = std::move(session);
  engine::World& world = game->session->World();
  // The page's style sizes the canvas to the screen; SDL takes that size, and with high DPI draws at the device's
  // pixel ratio.
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  gl::RequestContextAttributes();
  game->window = SDL_CreateWindow("Spook", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  std::max(1, static_cast<int>(cssWidth)), std::max(1, static_cast<int>(cssHeight)),
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!game->window) {
    error = std::string("cannot open the canvas: ") + SDL_GetError();
    return false;
  }
  // The browser paces pictures by its animation frames: no swap interval is asked for.
  game->context = gl::Context::Create(game->window, error);
  if (!game->context) return false;
  game->renderer = std::make_unique<gl::FrameRenderer>(world.Assets().Root());
  game->sound.emplace();
  if (!game->sound->HasDevice())
    std::fprintf(stderr, "spook: no sound device (%s); playing without sound\n", game->sound->Problem().c_str());
  CameraNudge& nudge = game->nudge;
  world.HapticDevice().SetOutput([&nudge](const engine::HapticPulse& pulse) { nudge.Start(pulse, Seconds()); });
  game->previous = Seconds();
  g_game = std::move(game);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, SaveWhenHidden);
  emscripten_set_main_loop(Tick, 0, false);
  return true;
}

uint64_t BrowserPicturesDrawn() {
  return g_pictures;
}

double BrowserWorkSeconds() {
  return g_workSeconds;
}

Session* BrowserSession() {
  return g_game ? g_game->session.get() : nullptr;
}

Letterbox BrowserCanvasBox() {
  if (!g_game) return {};
  return Letterbox::Fit(g_game->session->World().ScreenSize(), WindowSize(g_game->window));
}

}  // namespace app
