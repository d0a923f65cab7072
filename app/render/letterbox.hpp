#pragma once

#include <algorithm>

#include "engine/math/math.hpp"

namespace app {

// Where the game's picture sits in an output of another size (a window, a screenshot): scaled by one factor to fit,
// centred, with bars over what is left of the other side. Game pixels have the origin at the top left, as the
// engine's screen points do; so do output pixels.
struct Letterbox {
  engine::Vec2 gameSize{1, 1};  // game pixels
  float scale = 1;              // output pixels per game pixel
  engine::Vec2 offset{0, 0};    // output pixel of the game picture's top-left corner

  // The largest centred fit of `game` into `output`. A side of 0 or less on either gives scale 1 and no offset.
  static Letterbox Fit(engine::Vec2 game, engine::Vec2 output) {
    if (game.x <= 0 || game.y <= 0 || output.x <= 0 || output.y <= 0) return {game, 1, {0, 0}};
    const float scale = std::min(output.x / game.x, output.y / game.y);
    return {game, scale, (output - game * scale) * 0.5f};
  }

  engine::Vec2 ToOutput(engine::Vec2 game) const { return game * scale + offset; }
  // The game pixel under an output pixel; outside [0, gameSize] over the bars.
  engine::Vec2 ToGame(engine::Vec2 output) const { return (output - offset) / scale; }
  engine::Vec2 OutputSize() const { return gameSize * scale; }
};

}  // namespace app
