/*
 * Builds WAV files in memory and checks the length and samples read from them, and the reasons
 * given when they are refused. The helpers nest: Le writes numbers, Chunk frames a body, Format
 * makes the fmt chunk and Wav wraps the chunks in a RIFF header. They compute the size fields from
 * what they are given, so a test that needs a damaged file changes the bytes afterwards or leaves
 * chunks out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/wav_file.hpp"

namespace engine {
namespace {

// Low byte first, by shifting, so the result does not depend on the machine: Le(0xC000, 2) gives
// 00 C0.
std::string Le(uint32_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

std::string Chunk(std::string_view id, std::string_view body) {
  std::string chunk = std::string(id) + Le(static_cast<uint32_t>(body.size()), 4) + std::string(body);
  // RIFF chunks start at even offsets, so an odd body gets a pad byte that the size field does not
  // count. "abc" has size 3 and takes 4 + 4 + 3 + 1 = 12 bytes.
  if (body.size() % 2) chunk.push_back('\0');
  return chunk;
}

std::string Format(uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits) {
  // Bytes per frame, one sample for each channel: 2 × 32 / 8 = 8 for stereo float. The division
  // rounds down, so mono 4-bit gives 0 and mono 12-bit gives 1.
  const uint32_t blockAlign = channels * bits / 8;
  return Chunk("fmt ", Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * blockAlign, 4) + Le(blockAlign, 2) +
                           Le(bits, 2));
}

std::string Wav(std::string_view chunks) {
  return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + std::string(chunks);
}

TEST(WavLength, IsTheDataOverTheBytesPerSecond) {
  // By the numbers: 8000 / (8000 × 2) = 0.5, 96000 / (48000 × 8) = 0.25 and 5 / 100 = 0.05. The
  // last is reached only if the reader steps over the pad byte after "abc".
  struct Case {
    const char* what;
    std::string bytes;
    double seconds;
  } cases[] = {
      {"mono 16-bit, 8 kHz", Wav(Format(1, 1, 8000, 16) + Chunk("data", std::string(8000, '\0'))), 0.5},
      {"stereo float, 48 kHz", Wav(Format(3, 2, 48000, 32) + Chunk("data", std::string(48000 * 8 / 4, '\0'))), 0.25},
      {"after an odd-sized chunk",
       Wav(Chunk("LIST", "abc") + Format(1, 1, 100, 8) + Chunk("data", std::string(5, 'x'))), 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::optional<double> length = wav_file::Length(c.bytes, error);
    ASSERT_TRUE(length) << error;
    EXPECT_DOUBLE_EQ(*length, c.seconds);
  }
}

TEST(WavLength, RejectsMalformedFilesWithTheReason) {
  const std::string data = Chunk("data", std::string(16, '\0'));
  std::string truncated = Wav(Format(1, 1, 8000, 16) + data);
  // Leaves 12 of the 16 data bytes while the size fields still promise them all.
  truncated.resize(truncated.size() - 4);
  // The compressed case also has a frame size of 0, so the expected reason shows that the sample
  // format is checked before the frame size.
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a WAV file"},
      {"an image", "P7\nWIDTH 1\n", "not a WAV file"},
      {"no format", Wav(data), "the data chunk comes before any fmt chunk"},
      {"no data", Wav(Format(1, 1, 8000, 16)), "no data chunk"},
      {"nothing", Wav(""), "no fmt chunk"},
      {"truncated data", truncated, "truncated: the \"data\" chunk needs 16 bytes, 12 remain"},
      {"compressed", Wav(Format(2, 1, 8000, 4) + data), "sample format 2 not supported"},
      {"zero rate", Wav(Format(1, 1, 0, 16) + data), "no channels, rate or frame size"},
      {"short format", Wav(Chunk("fmt ", "abcd") + data), "fmt chunk is too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(wav_file::Length(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(WavDecode, AveragesTheChannelsOfEverySampleSizeIntoOneInUnitRange) {
  // Each sample is divided by half its range. 8-bit values are centred on 0x80, so 0xC0 gives (192
  // - 128) / 128 = 0.5. In the stereo case 0.5 and -0.5 average to 0. As floats the last row is
  // 0.5, 2 and a NaN: 2 is clipped to 1 and the NaN becomes 0. All results are exact in binary, so
  // plain equality works.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<float> samples;
  } cases[] = {
      {"8-bit unsigned", Wav(Format(1, 1, 8000, 8) + Chunk("data", std::string("\x80\xC0\x00", 3))), {0, 0.5f, -1}},
      {"16-bit stereo",
       Wav(Format(1, 2, 8000, 16) + Chunk("data", Le(0x4000, 2) + Le(0xC000, 2) + Le(0x4000, 2) + Le(0x4000, 2))),
       {0, 0.5f}},
      {"24-bit", Wav(Format(1, 1, 8000, 24) + Chunk("data", Le(0xC00000, 3))), {-0.5f}},
      {"32-bit float, clipped",
       Wav(Format(3, 1, 8000, 32) + Chunk("data", Le(0x3F000000, 4) + Le(0x40000000, 4) + Le(0x7FC00000, 4))),
       {0.5f, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::optional<wav_file::Pcm> pcm = wav_file::Decode(c.bytes, error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->sampleRate, 8000);
    EXPECT_EQ(pcm->samples, c.samples);
  }
}

// 16-bit mono and stereo files are read by a path of their own, unless their frames carry padding. Both must give
// the same samples: here the same frames, padded and not, at full scale both ways, over more frames than the fast
// path takes at once and a few left over.
TEST(WavDecode, Plain16BitFramesDecodeAsThePaddedOnesDo) {
  const int16_t values[] = {0, 1, -1, 32767, -32768, 12345, -23456, 2, -3, 16384, -16384};
  for (uint32_t channels : {1u, 2u}) {
    SCOPED_TRACE(channels);
    std::string plain, padded;
    for (int frame = 0; frame < 21; ++frame) {
      for (uint32_t channel = 0; channel < channels; ++channel) {
        // Steps of 3 through 11 values visit each of them within 11 frames, full scale included.
        // The offset of 5 gives the second channel a different value from the first in the same
        // frame.
        const std::string sample = Le(static_cast<uint16_t>(values[(frame * 3 + channel * 5) % 11]), 2);
        plain += sample;
        padded += sample;
      }
      // Not zero, so padding taken for a sample would change the result.
      padded += "\x7F\x7F";
    }
    std::string paddedFormat = Format(1, channels, 8000, 16);
    // Byte 20 follows the 8-byte chunk header and the fields of 2, 2, 4 and 4 bytes. It is the low
    // byte of the frame size, which grows from 2 to 4 for mono and from 4 to 6 for stereo.
    paddedFormat[20] = static_cast<char>(2 * channels + 2);  // the frame size, in the middle of the fmt chunk
    std::string error;
    const std::optional<wav_file::Pcm> fast =
        wav_file::Decode(Wav(Format(1, channels, 8000, 16) + Chunk("data", plain)), error);
    const std::optional<wav_file::Pcm> generic = wav_file::Decode(Wav(paddedFormat + Chunk("data", padded)), error);
    ASSERT_TRUE(fast && generic) << error;
    ASSERT_EQ(fast->samples.size(), 21u);
    EXPECT_EQ(fast->samples, generic->samples);
    EXPECT_EQ(fast->samples[5], channels == 1 ? -1.0f : -0.25f);  // -32768 alone, or with 16384
  }
}

TEST(WavDecode, RefusesSampleSizesItCannotRead) {
  std::string error;
  EXPECT_FALSE(wav_file::Decode(Wav(Format(1, 1, 8000, 12) + Chunk("data", "ab")), error));
  EXPECT_NE(error.find("12-bit integer samples not supported"), std::string::npos) << error;
  // Eight bytes make one whole 64-bit frame, so the sample size is the only ground for refusing
  // the file.
  EXPECT_FALSE(wav_file::Decode(Wav(Format(3, 1, 8000, 64) + Chunk("data", std::string(8, '\0'))), error));
  EXPECT_NE(error.find("64-bit float samples not supported"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
