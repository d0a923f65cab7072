#pragma once

#include <cstdlib>
#include <filesystem>

namespace testing_support {

// The asset folder the game ships: $SPOOK_ASSETS when set (to check an installed copy), else the source tree's
// assets/.
inline std::filesystem::path ShippedAssetRoot() {
  if (const char* env = std::getenv("SPOOK_ASSETS")) return env;
  // Resolved: the build may reach this header through a symlinked include folder.
  return std::filesystem::weakly_canonical(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

}  // namespace testing_support
