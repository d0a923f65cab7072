#pragma once

#include <string>

#include "engine/assets/asset_result.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/world.hpp"

namespace app {

// An asset error as one line: its first message, and how many more there are.
std::string FirstProblem(const engine::AssetError& error);

// Whether a parsed level template can be played: it must hold a Level component. Returns "" when it can, else
// "<name>: <problem>" naming the file as the player gave it.
std::string CheckLevelTemplate(const engine::Template& level, const std::string& name);

// Loads, before the first frame, every file the run will play: each scene of the build list, the level catalogue
// and every level it lists. A file the game would refuse then stops the run at once, named with the place of the
// problem, instead of leaving one log line in the middle of play. Returns "" when all can be played, else one line
// (the first problem, and how many more there are). Everything loaded stays cached for the game itself.
std::string CheckPlayableFiles(engine::World& world);

}  // namespace app
