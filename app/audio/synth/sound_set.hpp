#pragma once

#include <span>
#include <string>

#include "app/audio/synth/synth.hpp"

// The game's sounds, each rendered by its own recipe. The shipped files in assets/sounds are these renders (the
// render_sounds tool writes them; a test keeps them in step with the code).
namespace app::synth {

struct Recipe {
  const char* file;  // asset path, "sounds/<name>.wav"
  Buffer (*render)();
};

// Every sound the game plays but the light's click, which predates the synthesizer.
std::span<const Recipe> SoundSet();

// The recipe's sound as the bytes of its shipped file: a mono 16-bit WAV at kSampleRate.
std::string RenderFile(const Recipe& recipe);

}  // namespace app::synth
