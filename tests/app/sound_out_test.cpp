// --sound-out: what the player would hear, written as a WAV, frame by frame with the game.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/options.hpp"
#include "app/session/session.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/audio_source.hpp"
#include "engine/render/render_system.hpp"
#include "tests/app/support/spook_run.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/shipped_assets.hpp"

namespace app {
namespace {

using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::ScratchDirectory;
using testing_support::ShippedAssetRoot;
using testing_support::WriteBytes;

constexpr size_t kHeaderBytes = 44;
constexpr size_t kFramesPerStep = 800;  // 48 kHz at 60 frames per second

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The interleaved 16-bit samples after the header.
std::vector<int16_t> Samples(const std::string& wav) {
  std::vector<int16_t> samples((wav.size() - kHeaderBytes) / 2);
  std::memcpy(samples.data(), wav.data() + kHeaderBytes, samples.size() * 2);
  return samples;
}

class SoundOut : public ::testing::Test {
 protected:
  SoundOut() {
    engine::Log::SetEcho(false);
    options_.headless = true;
    options_.assets = ShippedAssetRoot().string();
    options_.level = (ShippedAssetRoot() / "levels/level_1_parlour.json").string();
    options_.soundOut = (scratch_.Path() / "out.wav").string();
  }
  ~SoundOut() override { engine::Log::SetEcho(true); }

  // Runs the session to its end and returns the file; `clickFrame` receives the 0-based frame in which the
  // interface first played a sound.
  std::string Record(bool soundOn = true, int* clickFrame = nullptr) {
    std::string error;
    std::unique_ptr<Session> session = Session::Open(options_, SPOOK_BINARY, error);
    EXPECT_TRUE(session) << error;
    if (!session) return "";
    if (!soundOn) session->World().Prefs().SetInt("Sound", 0);
    for (int frame = 0; !session->Done(); ++frame) {
      EXPECT_TRUE(session->Frame(error)) << error;
      if (clickFrame && *clickFrame < 0)
        for (const engine::AudioSource* source : session->World().Render().AudioSources())
          if (source->Name() == "Interface Sounds" && source->OneShotCount() > 0) *clickFrame = frame;
    }
    EXPECT_TRUE(session->Close(error)) << error;
    EXPECT_FALSE(std::filesystem::exists(options_.soundOut + ".part"));
    return ReadBytes(options_.soundOut);
  }

  void UseScript(const std::string& text) {
    options_.script = (scratch_.Path() / "script.txt").string();
    WriteBytes(options_.script, text);
  }

  ScratchDirectory scratch_{"sound-out"};
  Options options_;
};

// Two runs of the program, as a player or CI would start it, write the same bytes.
TEST_F(SoundOut, TheSameRunGivesTheSameBytesWithTheAmbienceThroughout) {
  const auto run = [&](const std::string& file) {
    const testing_support::SpookRun spook = testing_support::RunSpook(
        {"--headless", "--autoplay", "--level", options_.level, "--sound-out", (scratch_.Path() / file).string()});
    EXPECT_EQ(spook.status, 0);
    return ReadBytes(scratch_.Path() / file);
  };
  const std::string first = run("first.wav");
  ASSERT_GT(first.size(), kHeaderBytes);
  EXPECT_EQ(first.substr(0, 4), "RIFF");
  EXPECT_EQ(Le32(first, 24), 48000u);                       // frames per second
  EXPECT_EQ(Le32(first, 32), 4u | 16u << 16);               // 4-byte frames of 16-bit samples
  EXPECT_EQ(Le32(first, 40), first.size() - kHeaderBytes);  // the data's size
  EXPECT_EQ((first.size() - kHeaderBytes) % (4 * kFramesPerStep), 0u) << "one block of samples per game frame";
  EXPECT_TRUE(run("second.wav") == first) << "two runs of the same session differ";

  // The night house is heard in every quarter of a second, from the first one on.
  const std::vector<int16_t> samples = Samples(first);
  const size_t window = 2 * 12000;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    double power = 0;
    for (size_t i = start; i < start + window; ++i) power += static_cast<double>(samples[i]) * samples[i];
    EXPECT_GT(std::sqrt(power / window), 100) << "silence at " << start / 2 / 48000.0 << " s";
  }
}

TEST_F(SoundOut, IsSilentWhenSoundIsOff) {
  options_.autoplay = true;
  const std::string wav = Record(/*soundOn=*/false);
  EXPECT_EQ(Le32(wav, 40), wav.size() - kHeaderBytes);
  const std::vector<int16_t> samples = Samples(wav);
  ASSERT_GT(samples.size(), 60 * kFramesPerStep);
  size_t loud = 0;
  for (int16_t sample : samples) loud += sample != 0;
  EXPECT_EQ(loud, 0u);
}

// The settings gear's click is the only difference between two runs: the files are the same up to the frame in which
// the click played, and differ from the start of that frame's block.
TEST_F(SoundOut, AnEventsSoundStartsInItsFrame) {
  options_.seconds = 4;
  UseScript("wait 5\n");
  const std::vector<int16_t> quiet = Samples(Record());
  UseScript("wait 2.5\ntap-ui Settings Button\nwait 5\n");
  int clickFrame = -1;
  const std::vector<int16_t> clicked = Samples(Record(true, &clickFrame));
  ASSERT_GE(clickFrame, 0) << "the gear made no sound";
  ASSERT_EQ(quiet.size(), clicked.size());
  size_t first = 0;
  while (first < quiet.size() && quiet[first] == clicked[first]) ++first;
  ASSERT_LT(first, quiet.size()) << "the click is not in the file";
  EXPECT_EQ(first / 2 / kFramesPerStep, static_cast<size_t>(clickFrame));
  EXPECT_LT(first / 2 % kFramesPerStep, 48u) << "the click starts within a millisecond of its frame";
}

TEST_F(SoundOut, ASymbolicLinkKeepsPointingAtTheWrittenFile) {
  const std::filesystem::path target = scratch_.Path() / "target.wav", link = scratch_.Path() / "link.wav";
  std::filesystem::create_symlink(target, link);
  options_.soundOut = link.string();
  options_.seconds = 0.1;
  const std::string wav = Record();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(ReadBytes(target) == wav);
  EXPECT_EQ(Le32(wav, 40), 6 * 4 * kFramesPerStep) << "six frames";
}

// Refused before the first frame, naming the file; a device is left alone rather than replaced.
TEST_F(SoundOut, AFileThatCannotBeWrittenIsABadArgument) {
  for (const std::string& file : {(scratch_.Path() / "no such folder" / "out.wav").string(), std::string("/dev/null"),
                                  scratch_.Path().string()}) {
    SCOPED_TRACE(file);
    options_.soundOut = file;
    std::string error;
    EXPECT_FALSE(Session::Open(options_, SPOOK_BINARY, error));
    EXPECT_TRUE(error.starts_with(file + ": cannot write the sound: ")) << error;
  }
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists("/dev/null.part"));
}

// In a window on a machine without a sound device the game says so once; the audio libraries' own complaints stay
// off the terminal. With a device there is nothing to say.
TEST(SoundDevice, NoDeviceIsOneLineOnStandardError) {
  // The window's own video driver, needing no display; and under the leak checker, ALSA's configuration cache (which
  // it keeps for the life of the process by design) is not this program's leak.
  const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  const ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
  ScratchDirectory scratch("sound-device");
  testing_support::SpookRun run = testing_support::RunSpook(
      {"--seconds", "0.2", "--assets", ShippedAssetRoot().string(), "--prefs", (scratch.Path() / "p.json").string()});
  // The window's line naming its GL driver is no complaint about sound.
  std::erase_if(run.err, [](const std::string& line) { return line.starts_with("spook: renderer: "); });
  EXPECT_EQ(run.status, 0);
  EXPECT_LE(run.err.size(), 1u);
  for (const std::string& line : run.err) EXPECT_TRUE(line.starts_with("spook: no sound device (")) << line;
}

}  // namespace
}  // namespace app
