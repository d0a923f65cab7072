#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace app {

// Float samples in [-1, 1] as 16-bit integers: rounded to the nearest, clipped at full scale.
int16_t ToPcm16(float sample);

// The 44 bytes that open a 16-bit PCM WAV file of `channels` interleaved channels at `sampleRate` frames per second
// whose samples take `dataBytes` bytes.
std::string WavHeader(int channels, int sampleRate, uint32_t dataBytes);

// A whole 16-bit PCM WAV file: the header, then `samples` little-endian.
std::string WavBytes(int channels, int sampleRate, std::span<const int16_t> samples);

}  // namespace app
