#pragma once

#include <optional>
#include <string>
#include <string_view>

// Sound files are WAV (RIFF "WAVE" with a "fmt " and a "data" chunk; PCM, IEEE float or extensible samples, any
// channel count and rate). The engine reads only how long a clip plays; the front end decodes the samples.
namespace engine::wav_file {

// Seconds of sound in the bytes of a WAV file: the data chunk's size over the bytes per second of its format. On a
// malformed file returns nothing and sets `error` ("no data chunk", "truncated: the data chunk needs 8000 bytes, 12
// remain"). Pure: no I/O, no logging.
std::optional<double> Length(std::string_view bytes, std::string& error);

}  // namespace engine::wav_file
