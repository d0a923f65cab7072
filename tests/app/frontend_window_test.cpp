#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/options.hpp"
#include "app/render/camera_nudge.hpp"
#include "app/session/session.hpp"
#include "app/window/pointer_tracker.hpp"
#include "app/window/sound_mixer.hpp"
#include "app/window/sound_player.hpp"
#include "app/window/window_loop.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_components.hpp"
#include "engine/render/audio_source.hpp"
#include "engine/testing/stepping_world.hpp"

namespace app {
namespace {

using engine::HapticEffect;
using engine::Vec2;

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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

SoundMixer::Samples Ramp(size_t count, float value) {
  return std::make_shared<const std::vector<float>>(count, value);
}

TEST(FrontendSoundMixer, VoicesAddUpEndAndRestart) {
  SoundMixer mixer(2);
  const engine::ObjectHandle click{1, 1}, hum{2, 1};
  mixer.Start(click, Ramp(8, 0.25f), 1, false);  // 4 frames
  mixer.Start(hum, Ramp(4, 0.5f), 0.5f, true);   // 2 frames, looping
  std::vector<float> out(12);
  mixer.Mix(out.data(), 6);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[7], 0.5f);
  EXPECT_FLOAT_EQ(out[8], 0.25f) << "the click has ended, the hum goes on";
  EXPECT_FALSE(mixer.IsPlaying(click));
  EXPECT_TRUE(mixer.IsPlaying(hum));

  mixer.Start(hum, Ramp(2, 1), 1, false);  // a restart replaces the voice
  EXPECT_EQ(mixer.VoiceCount(), 1u);
  mixer.Start(click, Ramp(8, 1), 1, false);
  mixer.Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 1) << "the sum is clipped";
  const std::vector<engine::ObjectHandle> keep{click};
  mixer.Retain(keep);
  EXPECT_FALSE(mixer.IsPlaying(hum));
  EXPECT_TRUE(mixer.IsPlaying(click));
}

// A mono 16-bit WAV file of `seconds` of a quiet tone.
std::string Wav(double seconds) {
  const uint32_t rate = 8000;
  const auto samples = static_cast<uint32_t>(rate * seconds);
  std::string bytes;
  const auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
  bytes += "RIFF";
  put32(36 + samples * 2);
  bytes += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  bytes += "data";
  put32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) put16(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.3))));
  return bytes;
}

TEST(FrontendSoundPlayer, PlaysASourceEachTimeItsPlayCountGrows) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  engine::RegisterEngineComponents();
  engine::SteppingWorld world;
  world.Assets().AddFile("sounds/click.wav", Wav(0.5));
  auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"click", "sounds/click.wav", 0.5});
  auto& source = world.CreateObject("Switch").AddComponent<engine::AudioSource>();
  source.SetClip(clip);

  SoundPlayer player;
  ASSERT_TRUE(player.HasDevice()) << SDL_GetError();
  world.StepFrame();
  player.Update(world);
  EXPECT_EQ(player.VoiceCount(), 0u);
  source.Play();
  world.StepFrame();
  player.Update(world);
  EXPECT_EQ(player.VoiceCount(), 1u);
  source.Stop();
  player.Update(world);
  EXPECT_EQ(player.VoiceCount(), 0u) << "a stopped source goes quiet";
  source.Play();
  player.Update(world);
  EXPECT_EQ(player.VoiceCount(), 1u);
  source.SetEnabled(false);
  player.Update(world);
  EXPECT_EQ(player.VoiceCount(), 0u) << "so does a disabled one";
}

TEST(FrontendSoundPlayer, NoAudioDeviceIsSilenceNotAnError) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::SteppingWorld world;
  auto& source = world.CreateObject("Switch").AddComponent<engine::AudioSource>();
  source.SetClip(std::make_shared<const engine::AudioClip>(engine::AudioClip{"click", "sounds/click.wav", 0.5}));
  SoundPlayer player;
  EXPECT_FALSE(player.HasDevice());
  source.Play();
  player.Update(world);
  EXPECT_EQ(player.VoiceCount(), 0u);
}

// An asset folder whose boot scene is only a camera.
class FrontendWindow : public ::testing::Test {
 protected:
  FrontendWindow() : folder_(std::filesystem::path(::testing::TempDir()) / "frontend_window_assets") {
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

  std::filesystem::path folder_;
  Options options_;
};

TEST_F(FrontendWindow, PlaysFixedFramesUntilTheSessionIsDone) {
  const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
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
