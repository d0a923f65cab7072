/*
 * Steps an AudioSource through simulated frames and checks when it plays, how far it has got and
 * which one-shots it holds. The fixture gives the source a half-second clip, so a test starts
 * silent but ready to play. Tests start sounds, advance the world and read the source back.
 * PlayCount and OneShotCount rise only for sounds that start, which tells a refused call from an
 * accepted one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/audio_source.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

class LightSwitch : public ::testing::Test {
 protected:
  LightSwitch()
      : click_(std::make_shared<AudioClip>(AudioClip{.name = "click", .length = 0.5})),
        source_(world_.CreateObject("lamp").AddComponent<AudioSource>()) {
    source_.SetClip(click_);
  }

  // Frames stepped until the source stops playing.
  int FramesUntilSilent() {
    int frames = 0;
    // The cap ends the wait for a source that never falls silent, so a failure shows as a wrong
    // count instead of a hang.
    while (source_.IsPlaying() && frames < 1000) {
      world_.StepFrame();
      ++frames;
    }
    return frames;
  }

  // Declared first because members are initialised in this order and source_ refers to a component
  // on an object of this world.
  SteppingWorld world_;
  std::shared_ptr<const AudioClip> click_;
  AudioSource& source_;
};

TEST_F(LightSwitch, PlaysForTheClipLength) {
  EXPECT_FALSE(source_.IsPlaying());
  source_.Play();
  EXPECT_TRUE(source_.IsPlaying());
  EXPECT_EQ(source_.PlayCount(), 1u);
  EXPECT_EQ(FramesUntilSilent(), 30);  // 0.5 s of 1/60 s frames
  EXPECT_EQ(source_.PlaybackTime(), 0);
}

TEST_F(LightSwitch, PlayRestartsTheClip) {
  source_.Play();
  // Leaves 10 of the clip's 30 frames, so a Play that merely carried on would fail the count of 30
  // below.
  world_.StepFrames(20);
  source_.Play();
  EXPECT_EQ(source_.PlayCount(), 2u);
  EXPECT_EQ(source_.PlaybackTime(), 0);
  EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(LightSwitch, SoundIgnoresTheTimeScale) {
  // Scale 0 freezes scaled time, so the clip can end only if playback follows unscaled time.
  world_.Time().SetTimeScale(0);
  source_.Play();
  EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(LightSwitch, StopsOnStopOnDeactivationAndOnANewClip) {
  source_.Play();
  source_.Stop();
  EXPECT_FALSE(source_.IsPlaying());

  source_.Play();
  source_.gameObject().SetActive(false);
  EXPECT_FALSE(source_.IsPlaying());
  source_.Play();  // an inactive source cannot play
  EXPECT_FALSE(source_.IsPlaying());
  source_.gameObject().SetActive(true);

  source_.Play();
  source_.SetClip(std::make_shared<AudioClip>(AudioClip{.name = "hum", .length = 3}));
  EXPECT_FALSE(source_.IsPlaying());
  source_.SetClip(nullptr);
  source_.Play();
  EXPECT_FALSE(source_.IsPlaying());
  // The first, second and fourth Play count; the third met an inactive object and the fifth had no
  // clip.
  EXPECT_EQ(source_.PlayCount(), 3u);  // only the plays that started
}

TEST_F(LightSwitch, ALoopPlaysUntilStopped) {
  source_.SetLoop(true);
  source_.Play();
  world_.StepSeconds(1.2);
  EXPECT_TRUE(source_.IsPlaying());
  // Two full passes of 0.5 s leave 1.2 - 1.0 = 0.2 s.
  EXPECT_NEAR(source_.PlaybackTime(), 0.2, 1e-3);
  source_.Stop();
  EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(LightSwitch, PlayOnAwakeStartsWhenEnabled) {
  source_.SetPlayOnAwake(true);
  source_.SetEnabled(false);
  source_.SetEnabled(true);
  EXPECT_TRUE(source_.IsPlaying());
}

// A footstep laid over the source's own clip: each one-shot keeps its own place, volume and serial, the front end's
// way of telling new ones from those it has started already.
TEST_F(LightSwitch, OneShotsSoundOverThePlayUntilTheirEnd) {
  const auto step = std::make_shared<AudioClip>(AudioClip{.name = "step", .length = 0.25});
  source_.transform().SetPosition({1, 2, 3});
  source_.SetVolume(0.5f);
  source_.Play();
  source_.PlayOneShot(step, 0.5f);
  source_.PlayOneShotAt(step, {-4, 0, 0});
  EXPECT_TRUE(source_.IsPlaying()) << "a one-shot leaves the source's own clip alone";
  ASSERT_EQ(source_.OneShots().size(), 2u);
  EXPECT_EQ(source_.OneShots()[0].position, Vec3(1, 2, 3));
  // The source's volume times the scale passed in: 0.5 × 0.5. Without a scale the source's 0.5
  // stands.
  EXPECT_FLOAT_EQ(source_.OneShots()[0].volume, 0.25f);
  EXPECT_EQ(source_.OneShots()[1].position, Vec3(-4, 0, 0));
  EXPECT_FLOAT_EQ(source_.OneShots()[1].volume, 0.5f);
  EXPECT_EQ(source_.OneShotCount(), 2u);

  world_.StepFrames(15);  // 0.25 s: both have ended, and go when the next one starts
  source_.PlayOneShot(step);
  ASSERT_EQ(source_.OneShots().size(), 1u);
  // Serials count starts, not list places: this one sits at index 0 but is the third started.
  EXPECT_EQ(source_.OneShots()[0].serial, 3u);

  source_.SetEnabled(false);
  EXPECT_TRUE(source_.OneShots().empty()) << "a disabled source drops its one-shots";
  source_.PlayOneShot(step);
  EXPECT_EQ(source_.OneShotCount(), 3u) << "and starts none";
  source_.SetEnabled(true);
  source_.PlayOneShot(nullptr);
  EXPECT_EQ(source_.OneShotCount(), 3u);
}

}  // namespace
}  // namespace engine
