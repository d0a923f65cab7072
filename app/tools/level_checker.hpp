#pragma once

#include "app/cli/options.hpp"

namespace app {

// --check-level FILE: lists every problem of one level template (what is looked for: game/tools/level_check.hpp)
// and returns the process's exit status.
//
// FILE is a file on disk or an asset path inside the asset folder (FindAssetFolder). A file inside the asset folder
// is named by its asset path; a draft anywhere else is named as given, and what it refers to still loads from the
// asset folder. Each problem is one line on standard output, "<file>: <object path>: <problem>", and the status is
// 2; a sound level prints "<file>: no problems" and returns 0. A file that cannot be read, or no asset folder, is
// one line on standard error and status 2. The game's log is kept quiet while the level is built.
int CheckLevel(const Options& options, const char* programPath);

}  // namespace app
