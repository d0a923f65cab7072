#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/audio/sound_mixer.hpp"

namespace app {
namespace {

constexpr int kRate = 48000;
const SoundMixer::Key kStep{{1, 1}, 0}, kHum{{2, 1}, 0};

SoundMixer::Samples Constant(size_t count, float value) {
  return std::make_shared<const std::vector<float>>(count, value);
}

// `frames` stereo frames of the mix.
std::vector<float> Mix(SoundMixer& mixer, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  mixer.Mix(out.data(), frames);
  return out;
}

// The largest jump between neighbouring samples of one channel: a click shows as a jump far above the glide's.
float LargestJump(const std::vector<float>& stereo) {
  float largest = 0;
  for (size_t i = 2; i < stereo.size(); i += 2) largest = std::max(largest, std::abs(stereo[i] - stereo[i - 2]));
  return largest;
}

TEST(SoundMixer, PansWithEqualPower) {
  struct Case {
    float pan, left, right;
  } cases[] = {{-1, 1, 0}, {0, std::sqrt(0.5f), std::sqrt(0.5f)}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    SoundMixer mixer(kRate);
    mixer.Start(kStep, Constant(10, 1), kRate, 1, c.pan, false);
    const std::vector<float> out = Mix(mixer, 1);
    EXPECT_NEAR(out[0], c.left, 1e-5);
    EXPECT_NEAR(out[1], c.right, 1e-5);
  }
}

TEST(SoundMixer, VoicesAddUpEndLoopAndFollowTheirClipRate) {
  SoundMixer mixer(kRate);
  mixer.Start(kHum, Constant(3, 0.5f), kRate, 1, -1, true);
  EXPECT_LT(Mix(mixer, 1)[0], 0.01f) << "a loop fades in";
  Mix(mixer, 1000);
  mixer.Start(kStep, Constant(4, 0.25f), kRate / 2, 1, -1, false);  // half the rate: 8 output frames
  const std::vector<float> out = Mix(mixer, 12);
  EXPECT_FLOAT_EQ(out[2 * 7], 0.75f);
  EXPECT_FLOAT_EQ(out[2 * 8], 0.5f) << "the step has ended, the hum loops on";
  EXPECT_FALSE(mixer.IsPlaying(kStep));
  EXPECT_TRUE(mixer.IsPlaying(kHum));
  mixer.Start(kStep, Constant(100, 1), kRate, 1, -1, false);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 1) << "the sum is clipped";
}

// Stopping a voice, changing its volume or the master volume glides over a few milliseconds instead of jumping; with
// nothing playing, the master volume takes effect at once, so a game started silent never lets a sample through.
TEST(SoundMixer, ChangesGlideSoNothingClicks) {
  SoundMixer mixer(kRate);
  mixer.Start(kHum, Constant(1000, 0.8f), kRate, 1, 0, true);
  Mix(mixer, 100);
  mixer.SetVolume(kHum, 0.1f);
  EXPECT_LT(LargestJump(Mix(mixer, 1000)), 0.01f);
  mixer.SetMasterVolume(0);
  std::vector<float> faded = Mix(mixer, 1000);
  EXPECT_LT(LargestJump(faded), 0.01f);
  EXPECT_EQ(faded.back(), 0);
  mixer.SetMasterVolume(1);
  mixer.Stop(kHum);
  EXPECT_LT(LargestJump(Mix(mixer, 1000)), 0.01f);
  EXPECT_EQ(mixer.VoiceCount(), 0u) << "a stopped voice is dropped once silent";

  mixer.SetMasterVolume(0);
  mixer.Start(kStep, Constant(100, 1), kRate, 1, 0, false);
  for (float sample : Mix(mixer, 10)) EXPECT_EQ(sample, 0);
}

TEST(SoundMixer, StopsTheVoicesOfSourcesThatAreGone) {
  SoundMixer mixer(kRate);
  mixer.Start(kStep, Constant(48000, 0.5f), kRate, 1, 0, false);
  mixer.Start({kStep.source, 7}, Constant(48000, 0.5f), kRate, 1, 0, false);
  mixer.Start(kHum, Constant(48000, 0.5f), kRate, 1, 0, false);
  const std::vector<engine::ObjectHandle> live{kHum.source};
  mixer.StopAllBut(live);
  Mix(mixer, 1000);
  EXPECT_EQ(mixer.VoiceCount(), 1u);
  EXPECT_TRUE(mixer.IsPlaying(kHum));
}

}  // namespace
}  // namespace app
