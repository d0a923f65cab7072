// The sound reader (WAV): any bytes are either refused with a reason, or give a finite, non-negative length; decoded
// samples stay within [-1, 1].

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/wav_file.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<double> seconds = engine::wav_file::Length(bytes, error);
  if (!seconds) {
    fuzz::Check(!error.empty(), "a refused sound says why");
    return 0;
  }
  fuzz::Check(std::isfinite(*seconds) && *seconds >= 0, "a length is finite and not negative");
  const std::optional<engine::wav_file::Pcm> pcm = engine::wav_file::Decode(bytes, error);
  if (!pcm) {
    fuzz::Check(!error.empty(), "a refused sound says why");
    return 0;
  }
  for (float sample : pcm->samples) fuzz::Check(!(std::abs(sample) > 1), "samples stay within full scale");
  return 0;
}
