#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sound files are WAV (RIFF "WAVE" with a "fmt " and a "data" chunk; PCM, IEEE float or extensible samples, any
// channel count and rate).
namespace engine::wav_file {

// Seconds of sound in the bytes of a WAV file: the data chunk's size over the bytes per second of its format. On a
// malformed file returns nothing and sets `error` ("no data chunk", "truncated: the data chunk needs 8000 bytes, 12
// remain"). Pure: no I/O, no logging.
std::optional<double> Length(std::string_view bytes, std::string& error);

// A clip's sound as the mixer takes it: one channel (the file's channels averaged) of samples in [-1, 1] (float
// samples beyond full scale are clipped, not-a-number ones are silence).
struct Pcm {
  int sampleRate = 0;
  std::vector<float> samples;
};

// The samples of a WAV file whose samples are 8-, 16-, 24- or 32-bit integers or 32-bit floats; any other sample
// size, or a malformed file, returns nothing and sets `error` as Length does. Pure.
std::optional<Pcm> Decode(std::string_view bytes, std::string& error);

}  // namespace engine::wav_file
