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
    while (source_.IsPlaying() && frames < 1000) {
      world_.StepFrame();
      ++frames;
    }
    return frames;
  }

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
  world_.StepFrames(20);
  source_.Play();
  EXPECT_EQ(source_.PlayCount(), 2u);
  EXPECT_EQ(source_.PlaybackTime(), 0);
  EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(LightSwitch, SoundIgnoresTheTimeScale) {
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
  EXPECT_EQ(source_.PlayCount(), 3u);  // only the plays that started
}

TEST_F(LightSwitch, ALoopPlaysUntilStopped) {
  source_.SetLoop(true);
  source_.Play();
  world_.StepSeconds(1.2);
  EXPECT_TRUE(source_.IsPlaying());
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

}  // namespace
}  // namespace engine
