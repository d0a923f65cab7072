// render_sounds: writes the game's synthesized sounds into an asset folder (default: the source tree's assets/).
//   render_sounds [ASSET_DIR]

#include <cstdio>
#include <fstream>
#include <string>

#include "app/audio/synth/sound_set.hpp"

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : SPOOK_SOURCE_DIR "/assets";
  for (const app::synth::Recipe& recipe : app::synth::SoundSet()) {
    const std::string path = root + "/" + recipe.file;
    const std::string bytes = app::synth::RenderFile(recipe);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "render_sounds: %s: cannot write\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s (%.2f s)\n", path.c_str(), static_cast<double>(bytes.size() - 44) / 2 / 48000);
  }
  return 0;
}
