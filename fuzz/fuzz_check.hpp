#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

// What the fuzz targets share: a property check that stops the run, and the bundled asset folder.
namespace fuzz {

// Stops the run when a reader's answer breaks its contract; libFuzzer then saves the input as a crash. `detail` (the
// offending message, say) is printed after `what`.
inline void Check(bool holds, std::string_view what, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The asset folder the readers resolve asset paths in: $SPOOK_ASSETS, else the source tree's assets/ (run.sh passes
// SPOOK_SOURCE_DIR).
inline std::filesystem::path BundledAssets() {
  if (const char* assets = std::getenv("SPOOK_ASSETS"); assets && *assets) return assets;
  return std::filesystem::path(SPOOK_SOURCE_DIR) / "assets";
}

}  // namespace fuzz
