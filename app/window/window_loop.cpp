#include "app/window/window_loop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <SDL2/SDL.h>

#include "app/audio/sound_device.hpp"
#include "app/render/camera_nudge.hpp"
#include "app/render/gl/frame_renderer.hpp"
#include "app/render/gl/gl_context.hpp"
#include "app/render/letterbox.hpp"
#include "app/session/session.hpp"
#include "app/window/pointer_tracker.hpp"
#include "engine/assets/asset_database.hpp"

namespace app {
namespace {

// After a stall (a dragged window, a debugger) the game catches up at most this much time, so that it does not
// fast-forward through the player's next seconds.
constexpr double kMaxCatchUpSeconds = 0.25;
// Share of the desktop the window takes at most when it opens.
constexpr float kDesktopShare = 0.9f;

double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The game's screen size scaled down (never up) to fit the desktop.
SDL_Point OpeningSize(engine::Vec2 game) {
  float scale = 1;
  SDL_Rect desktop;
  if (SDL_GetDisplayUsableBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
    scale = std::min({1.0f, kDesktopShare * desktop.w / game.x, kDesktopShare * desktop.h / game.y});
  return {std::max(1, static_cast<int>(std::lround(game.x * scale))),
          std::max(1, static_cast<int>(std::lround(game.y * scale)))};
}

engine::Vec2 WindowSize(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Everything the window owns, released in reverse order of creation however the loop ends.
class WindowResources {
 public:
  ~WindowResources() {
    renderer.reset();
    context.reset();
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  std::unique_ptr<gl::Context> context;
  std::unique_ptr<gl::FrameRenderer> renderer;
};

engine::Vec2 DrawableSize(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Why the video subsystem that started shows nothing, or "". With no display SDL falls back to its offscreen
// driver, whose windows nobody sees; it (or the dummy driver) counts as a display only when SDL_VIDEODRIVER names
// it, as tests do.
std::string WithoutDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0)) return "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && SDL_strcasecmp(asked, driver) == 0) return "";
  return std::string("SDL found only its ") + driver + " video driver";
}

// Whether the player asked to leave: closing the window, or Escape.
bool IsQuit(const SDL_Event& event) {
  return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) ||
         (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
}

}  // namespace

WindowResult RunWindow(Session& session, std::string& error) {
  WindowResources resources;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return WindowResult::NoDisplay;
  }
  resources.videoStarted = true;
  if (std::string problem = WithoutDisplay(); !problem.empty()) {
    error = problem;
    return WindowResult::NoDisplay;
  }
  engine::World& world = session.World();
  const SDL_Point size = OpeningSize(world.ScreenSize());
  gl::RequestContextAttributes();
  resources.window = SDL_CreateWindow("Spook", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!resources.window) {
    error = std::string("no OpenGL ES 3 context: ") + SDL_GetError();
    return WindowResult::Failed;
  }
  resources.context = gl::Context::Create(resources.window, error);
  if (!resources.context) return WindowResult::Failed;
  SDL_GL_SetSwapInterval(1);
  resources.renderer = std::make_unique<gl::FrameRenderer>(world.Assets().Root());

  SoundDevice sound;
  if (!sound.HasDevice())
    std::fprintf(stderr, "spook: no sound device (%s); playing without sound\n", sound.Problem().c_str());
  PointerTracker pointer;
  CameraNudge nudge;
  world.HapticDevice().SetOutput([&nudge](const engine::HapticPulse& pulse) { nudge.Start(pulse, Seconds()); });
  struct OutputReset {
    engine::World& world;
    ~OutputReset() { world.HapticDevice().SetOutput(nullptr); }
  } outputReset{world};

  const int fps = world.TargetFrameRate() > 0 ? world.TargetFrameRate() : 60;
  const double pictureSeconds = 1.0 / fps;
  double previous = Seconds();
  double accumulator = 0;
  while (true) {
    // Input: everything that happened since the last picture.
    const engine::Vec2 windowSize = WindowSize(resources.window);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (IsQuit(event)) return WindowResult::Closed;
      pointer.Handle(event, windowSize);
    }

    // Game: as many fixed frames as the time since the last picture holds.
    const double now = Seconds();
    accumulator += std::min(now - previous, kMaxCatchUpSeconds);
    previous = now;
    const Letterbox windowBox = Letterbox::Fit(world.ScreenSize(), windowSize);
    while (accumulator >= Session::kFrameTime) {
      const PointerTracker::Sample sample = pointer.Next(windowBox);
      session.SetPointer(sample.pressed, sample.position);
      if (!session.Frame(error)) return WindowResult::Failed;
      sound.Update(world);
      accumulator -= Session::kFrameTime;
      if (session.Done()) return WindowResult::Closed;
    }

    // Picture, then wait for the next one unless the present already waited for the display.
    resources.renderer->Draw(world, DrawableSize(resources.window), nudge.Offset(now));
    SDL_GL_SwapWindow(resources.window);
    const double remaining = now + pictureSeconds - Seconds();
    if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000));
  }
}

}  // namespace app
