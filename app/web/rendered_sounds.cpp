/*
 * Renders each recipe of the synth's sound set to bytes and writes them to that recipe's file
 * under the asset root, stopping at the first one whose stream reports a failure.
 */
#include "app/web/rendered_sounds.hpp"

#include <fstream>

#include "app/audio/synth/sound_set.hpp"

namespace app {

bool RenderSoundsInto(const std::filesystem::path& assetRoot, std::string& error) {
  for (const synth::Recipe& recipe : synth::SoundSet()) {
    const std::filesystem::path path = assetRoot / recipe.file;
    // Dropped on purpose: if the folder is missing, the open below fails and the stream check
    // reports it.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const std::string bytes = synth::RenderFile(recipe);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = path.string() + ": cannot write the rendered sound";
      return false;
    }
  }
  return true;
}

}  // namespace app
