#pragma once

#include <filesystem>
#include <string>

namespace app {

// The page ships the game's synthesized sounds as their recipes, not as WAV files (they are most of the site's
// bytes and barely compress): before the game opens, each recipe is rendered into the asset folder, giving the very
// files a desktop install has. False with `error` naming the file that could not be written.
bool RenderSoundsInto(const std::filesystem::path& assetRoot, std::string& error);

}  // namespace app
