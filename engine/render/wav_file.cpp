#include "engine/render/wav_file.hpp"

#include <cstdint>

namespace engine::wav_file {
namespace {

uint32_t ReadLe(std::string_view bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

constexpr uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

std::optional<double> Length(std::string_view bytes, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a WAV file (it must start with RIFF....WAVE)";
    return std::nullopt;
  }
  uint64_t bytesPerSecond = 0;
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
      const uint32_t format = ReadLe(bytes, body, 2);
      const uint32_t channels = ReadLe(bytes, body + 2, 2);
      const uint32_t rate = ReadLe(bytes, body + 4, 4);
      const uint32_t blockAlign = ReadLe(bytes, body + 12, 2);
      if (format != kPcm && format != kFloat && format != kExtensible) {
        error = "sample format " + std::to_string(format) + " not supported (PCM, float or extensible)";
        return std::nullopt;
      }
      if (channels == 0 || rate == 0 || blockAlign == 0) {
        error = "the fmt chunk gives no channels, rate or frame size";
        return std::nullopt;
      }
      bytesPerSecond = static_cast<uint64_t>(rate) * blockAlign;
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        error = "the data chunk comes before any fmt chunk";
        return std::nullopt;
      }
      return static_cast<double>(size) / bytesPerSecond;
    }
    at = body + size + (size & 1);
  }
  error = haveFormat ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

}  // namespace engine::wav_file
