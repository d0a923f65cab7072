#pragma once

#include <SDL2/SDL_render.h>

#include "engine/math/math.hpp"

namespace app {

// Fills the triangle of a light cone seen from the side, from its apex to the two corners of its base (output
// pixels), in additive blending: `color` times an alpha that fades from `apexAlpha` at the apex to `baseAlpha` at
// the base (each in [0, 1]). The triangle is filled as strips `stripPixels` thick across the cone's axis, each a
// rectangle fill, which the software renderer blends several times faster than a textured or blended triangle.
// Only the part on the renderer's clip rect (its viewport when none is set) is visited, so a cone of any size, as far
// off screen as it may be, costs at most one screen of strips; corners that are not finite draw nothing.
// Leaves the renderer's blend mode at additive.
void FillLightCone(SDL_Renderer* renderer, engine::Vec2 apex, engine::Vec2 base0, engine::Vec2 base1, SDL_Color color,
                   float apexAlpha, float baseAlpha, float stripPixels = 2);

}  // namespace app
