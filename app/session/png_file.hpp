#pragma once

#include <string>

struct SDL_Surface;

namespace app {

// Saves `surface` as a PNG at `file`: encoded in memory first, then written atomically, so a full disk or an
// unwritable folder is reported (one line naming the file and the reason in `error`) and never leaves an empty or
// partial picture behind.
bool SavePngFile(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace app
