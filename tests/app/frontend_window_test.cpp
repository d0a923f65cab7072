#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/options.hpp"
#include "app/render/camera_nudge.hpp"
#include "app/session/session.hpp"
#include "app/window/pointer_tracker.hpp"
#include "app/window/window_loop.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/world.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/scratch_directory.hpp"

namespace app {
namespace {

using engine::HapticEffect;
using engine::Vec2;

using testing_support::ScopedEnv;

float Largest(const CameraNudge& nudge, double from, double to) {
  float largest = 0;
  for (double t = from; t < to; t += 0.002) largest = std::max(largest, glm::length(nudge.Offset(t)));
  return largest;
}

TEST(FrontendCameraNudge, EachEffectHasItsOwnStrengthAndEnds) {
  struct Case {
    HapticEffect effect;
    int durationMs;
    float atLeast, atMost;  // game pixels
    double endsBy;          // seconds
  };
  const Case cases[] = {
      {HapticEffect::LightImpact, 0, 1, 4, 0.1},
      {HapticEffect::Vibration, 200, 4, 8, 0.21},
      {HapticEffect::Failure, 0, 12, 20, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.effect));
    CameraNudge nudge;
    EXPECT_EQ(nudge.Offset(10), Vec2(0, 0));
    nudge.Start({c.effect, c.durationMs, 0}, 10);
    const float largest = Largest(nudge, 10, 10 + c.endsBy);
    EXPECT_GE(largest, c.atLeast);
    EXPECT_LE(largest, c.atMost);
    EXPECT_EQ(nudge.Offset(10 + c.endsBy + 0.01), Vec2(0, 0));
    EXPECT_FALSE(nudge.Active(10 + c.endsBy + 0.01));
  }
}

TEST(FrontendCameraNudge, FailureShakesTwiceAndIsNotCutShortByATap) {
  CameraNudge nudge;
  nudge.Start({HapticEffect::Failure, 0, 0}, 0);
  EXPECT_GT(Largest(nudge, 0, 0.14), 8);
  EXPECT_EQ(Largest(nudge, 0.141, 0.229), 0) << "a pause between the two shakes";
  nudge.Start({HapticEffect::LightImpact, 0, 0}, 0.2);
  EXPECT_GT(Largest(nudge, 0.23, 0.37), 8) << "the second shake still comes";
  // Once the failure is over, a tap is felt again.
  nudge.Start({HapticEffect::LightImpact, 0, 0}, 1);
  EXPECT_GT(Largest(nudge, 1, 1.1), 1);
}

SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 7;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(FrontendPointer, AQuickClickReachesTheNextFrameThenReleases) {
  // A window twice as wide as the game's screen: the picture sits in its middle.
  const Vec2 window{1440, 1280};
  const Letterbox box = Letterbox::Fit({720, 1280}, window);
  PointerTracker pointer;
  pointer.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 1080, 640), window);
  pointer.Handle(MouseButton(SDL_MOUSEBUTTONUP, 1080, 640), window);
  const PointerTracker::Sample first = pointer.Next(box);
  EXPECT_TRUE(first.pressed);
  EXPECT_EQ(first.position, Vec2(720, 640));
  EXPECT_FALSE(pointer.Next(box).pressed);

  // A mouse event SDL makes up from a touch is not a second pointer.
  SDL_Event fromTouch = MouseButton(SDL_MOUSEBUTTONDOWN, 400, 400);
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  pointer.Handle(fromTouch, window);
  EXPECT_FALSE(pointer.Next(box).pressed);
}

TEST(FrontendPointer, AFingerIsThePointerWhileItIsDown) {
  const Vec2 window{720, 1280};
  const Letterbox box = Letterbox::Fit({720, 1280}, window);
  PointerTracker pointer;
  pointer.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.25f), window);
  EXPECT_TRUE(pointer.Next(box).pressed);
  pointer.Handle(Finger(SDL_FINGERMOTION, 0.75f, 0.5f), window);
  const PointerTracker::Sample held = pointer.Next(box);
  EXPECT_TRUE(held.pressed);
  EXPECT_EQ(held.position, Vec2(540, 640));
  pointer.Handle(Finger(SDL_FINGERUP, 0.75f, 0.5f), window);
  EXPECT_FALSE(pointer.Next(box).pressed);
}

// An asset folder whose boot scene is only a camera.
class FrontendWindow : public ::testing::Test {
 protected:
  // Each test has its own folder: ctest runs the tests of this fixture side by side.
  FrontendWindow() : folder_(scratch_.Path()) {
    std::filesystem::create_directories(folder_ / "scenes");
    std::ofstream(folder_ / "build.json") << R"({"scenes": [{"name": "Boot", "path": "scenes/boot.json"}]})";
    std::ofstream(folder_ / "scenes/boot.json")
        << R"({"roots": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
    options_.assets = folder_.string();
    options_.prefs = (folder_ / "prefs.json").string();
    options_.seconds = 0.25;
  }

  std::unique_ptr<Session> Open() {
    std::string error;
    auto session = Session::Open(options_, SPOOK_BINARY, error);
    EXPECT_TRUE(session) << error;
    return session;
  }

  testing_support::ScratchDirectory scratch_{"frontend_window"};
  std::filesystem::path folder_;
  Options options_;
};

TEST_F(FrontendWindow, PlaysFixedFramesUntilTheSessionIsDone) {
  // The offscreen driver gives a GL ES context without a display, as a window would.
  const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  auto session = Open();
  ASSERT_TRUE(session);
  std::string error;
  EXPECT_EQ(RunWindow(*session, error), WindowResult::Closed) << error;
  EXPECT_TRUE(session->Done());
  EXPECT_EQ(session->World().Time().FrameCount(), 15u) << "a quarter of a second in steps of 1/60 s";
  // The window's haptic output went with it.
  session->World().HapticDevice().Play(HapticEffect::Failure, 0, 1);
}

TEST_F(FrontendWindow, NoDisplaySaysWhy) {
  // A driver that does not exist, and no display at all, where SDL would fall back to invisible windows.
  for (const char* driver : {"no-such-driver", ""}) {
    SCOPED_TRACE(driver);
    const ScopedEnv video("SDL_VIDEODRIVER", driver);
    const ScopedEnv noX("DISPLAY", "");
    const ScopedEnv noWayland("WAYLAND_DISPLAY", "");
    auto session = Open();
    ASSERT_TRUE(session);
    std::string error;
    EXPECT_EQ(RunWindow(*session, error), WindowResult::NoDisplay);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(session->World().Time().FrameCount(), 0u);
  }
}

}  // namespace
}  // namespace app
