// The image reader (PAM, PPM, PGM): any bytes are either refused with a reason, or decoded into an image within the
// size limits that the engine's own PAM writer stores and reads back texel for texel.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/image_file.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<engine::Texture2D> image = engine::image_file::Decode(bytes, error);
  if (!image) {
    fuzz::Check(!error.empty(), "a refused image says why");
    return 0;
  }
  fuzz::Check(image->Width() >= 1 && image->Height() >= 1 && image->Width() <= 16384 && image->Height() <= 16384,
              "the size is within 1 ... 16384");

  std::string again;
  const std::optional<engine::Texture2D> copy =
      engine::image_file::Decode(engine::image_file::EncodePam(*image), again);
  fuzz::Check(copy.has_value(), "what the engine writes, it reads", again);
  fuzz::Check(copy->Width() == image->Width() && copy->Height() == image->Height() &&
                  std::equal(copy->Pixels().begin(), copy->Pixels().end(), image->Pixels().begin()),
              "an image survives writing and reading");
  return 0;
}
