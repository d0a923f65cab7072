/*
 * Builds a mono or multichannel 16-bit WAV file in memory as a byte string, low byte first
 * whatever the machine's own byte order.
 */
#include "app/audio/wav_writer.hpp"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

void PutLe(std::string& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

int16_t ToPcm16(float sample) {
  // Clamping comes before scaling, so the result always fits 16 bits: 1 gives 32767, -1 gives
  // -32767, and -32768 is never produced.
  return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

std::string WavHeader(int channels, int sampleRate, uint32_t dataBytes) {
  const auto blockAlign = static_cast<uint32_t>(channels * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8-byte opening: 44 header bytes minus 8 is 36, plus the
  // samples.
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // integer PCM
  PutLe(out, static_cast<uint32_t>(channels), 2);
  PutLe(out, static_cast<uint32_t>(sampleRate), 4);
  // Bytes per second: 48000 stereo frames of 4 bytes make 192000.
  PutLe(out, static_cast<uint32_t>(sampleRate) * blockAlign, 4);
  PutLe(out, blockAlign, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  return out;
}

std::string WavBytes(int channels, int sampleRate, std::span<const int16_t> samples) {
  std::string out = WavHeader(channels, sampleRate, static_cast<uint32_t>(samples.size() * 2));
  out.reserve(out.size() + samples.size() * 2);
  for (int16_t sample : samples) PutLe(out, static_cast<uint16_t>(sample), 2);
  return out;
}

}  // namespace app
