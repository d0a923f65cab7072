#include "engine/render/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::wav_file {
namespace {

uint32_t ReadLe(std::string_view bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

constexpr uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

struct Layout {
  uint32_t format = 0;  // kPcm or kFloat; an extensible file's sub-format
  uint32_t channels = 0;
  uint32_t rate = 0;
  uint32_t blockAlign = 0;
  uint32_t bits = 0;
  std::string_view data;
};

// The format and the data chunk of a WAV file, or nothing with `error` set.
std::optional<Layout> Parse(std::string_view bytes, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a WAV file (it must start with RIFF....WAVE)";
    return std::nullopt;
  }
  Layout layout;
  bool haveFormat = false;
  // Chunks follow one another: a 4-byte id, a 4-byte little-endian size, the body, a pad byte when the size is odd.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = ReadLe(bytes, at + 4, 4);
    const size_t body = at + 8;
    if (size > bytes.size() - body) {
      error = "truncated: the \"" + std::string(id) + "\" chunk needs " + std::to_string(size) + " bytes, " +
              std::to_string(bytes.size() - body) + " remain";
      return std::nullopt;
    }
    if (id == "fmt ") {
      if (size < 16) {
        error = "the fmt chunk is too short (" + std::to_string(size) + " bytes)";
        return std::nullopt;
      }
      layout.format = ReadLe(bytes, body, 2);
      layout.channels = ReadLe(bytes, body + 2, 2);
      layout.rate = ReadLe(bytes, body + 4, 4);
      layout.blockAlign = ReadLe(bytes, body + 12, 2);
      layout.bits = ReadLe(bytes, body + 14, 2);
      if (layout.format != kPcm && layout.format != kFloat && layout.format != kExtensible) {
        error = "sample format " + std::to_string(layout.format) + " not supported (PCM, float or extensible)";
        return std::nullopt;
      }
      // An extensible file names its real sample format in the first two bytes of its sub-format GUID.
      if (layout.format == kExtensible) layout.format = size >= 26 ? ReadLe(bytes, body + 24, 2) : 0;
      if (layout.channels == 0 || layout.rate == 0 || layout.blockAlign == 0) {
        error = "the fmt chunk gives no channels, rate or frame size";
        return std::nullopt;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        error = "the data chunk comes before any fmt chunk";
        return std::nullopt;
      }
      layout.data = bytes.substr(body, size);
      return layout;
    }
    at = body + size + (size & 1);
  }
  error = haveFormat ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

// One sample at `at` in [-1, 1]; `bytesPerSample` is 1 to 4.
float Sample(std::string_view data, size_t at, uint32_t bytesPerSample, bool isFloat) {
  const uint32_t raw = ReadLe(data, at, static_cast<int>(bytesPerSample));
  if (isFloat) {
    float value;
    std::memcpy(&value, &raw, sizeof value);
    // A float file may hold anything; what the mixer gets stays a sound.
    return std::isnan(value) ? 0 : std::clamp(value, -1.0f, 1.0f);
  }
  if (bytesPerSample == 1) return (static_cast<float>(raw) - 128.0f) / 128.0f;  // 8-bit samples are unsigned
  const int shift = 32 - 8 * static_cast<int>(bytesPerSample);
  const auto value = static_cast<int32_t>(raw << shift);  // sign-extended through the top bits
  return static_cast<float>(value) / 2147483648.0f;
}

// A 16-bit little-endian sample as an integer.
int32_t Int16At(const char* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8));
}

// The frames of 16-bit samples with `kChannels` channels and no padding, averaged. The values are those of the
// generic loop in Decode to the bit: each step there (a sample over 2^15, adding up the channels, dividing by their
// number) is exact in float for one or two channels, and so is the one step here.
template <uint32_t kChannels>
void DecodePcm16(const char* frames, std::vector<float>& samples) {
  constexpr float kScale = 1.0f / (32768.0f * kChannels);
  const auto frame = [frames](size_t i) {
    int32_t sum = 0;
    for (uint32_t channel = 0; channel < kChannels; ++channel) sum += Int16At(frames + 2 * (i * kChannels + channel));
    return static_cast<float>(sum) * kScale;
  };
  // Eight at a time through a block of their own, so the compiler can see the bytes read and the floats written do
  // not overlap and convert the eight at once.
  constexpr size_t kBlock = 8;
  const size_t count = samples.size();
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    float block[kBlock];
    for (size_t k = 0; k < kBlock; ++k) block[k] = frame(i + k);
    std::memcpy(samples.data() + i, block, sizeof block);
  }
  for (; i < count; ++i) samples[i] = frame(i);
}

}  // namespace

std::optional<double> Length(std::string_view bytes, std::string& error) {
  const std::optional<Layout> layout = Parse(bytes, error);
  if (!layout) return std::nullopt;
  return static_cast<double>(layout->data.size()) / (static_cast<uint64_t>(layout->rate) * layout->blockAlign);
}

std::optional<Pcm> Decode(std::string_view bytes, std::string& error) {
  const std::optional<Layout> layout = Parse(bytes, error);
  if (!layout) return std::nullopt;
  const bool isFloat = layout->format == kFloat;
  const uint32_t bytesPerSample = layout->bits / 8;
  if ((layout->format != kPcm && !isFloat) || layout->bits % 8 != 0 || bytesPerSample < 1 || bytesPerSample > 4 ||
      (isFloat && bytesPerSample != 4) || layout->blockAlign < bytesPerSample * layout->channels) {
    error = std::to_string(layout->bits) + "-bit " + (isFloat ? "float" : "integer") +
            " samples not supported (8, 16, 24 or 32-bit integers, 32-bit floats)";
    return std::nullopt;
  }
  Pcm pcm;
  pcm.sampleRate = static_cast<int>(layout->rate);
  const size_t frames = layout->data.size() / layout->blockAlign;
  pcm.samples.resize(frames);
  // Sound files are nearly always 16-bit mono or stereo: those skip the generic per-byte, per-channel reading.
  if (!isFloat && bytesPerSample == 2 && layout->blockAlign == 2 * layout->channels && layout->channels <= 2) {
    if (layout->channels == 1)
      DecodePcm16<1>(layout->data.data(), pcm.samples);
    else
      DecodePcm16<2>(layout->data.data(), pcm.samples);
    return pcm;
  }
  for (size_t frame = 0; frame < frames; ++frame) {
    float sum = 0;
    for (uint32_t channel = 0; channel < layout->channels; ++channel)
      sum += Sample(layout->data, frame * layout->blockAlign + channel * bytesPerSample, bytesPerSample, isFloat);
    pcm.samples[frame] = sum / static_cast<float>(layout->channels);
  }
  return pcm;
}

}  // namespace engine::wav_file
