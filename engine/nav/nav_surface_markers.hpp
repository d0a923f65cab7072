#pragma once

#include "engine/core/component.hpp"

namespace engine {

// Bake-time markers for a level's navigation (see NavSurface). Each marks the solid, enabled box colliders on its
// own object (not its children); triggers and sphere colliders are never baked. Put at most one marker on an
// object. A disabled marker, or one on an inactive object, marks nothing. They do nothing at run time.

// The marked boxes are floors, stairs or ramps: their tops become walkable where the agent fits.
class NavWalkable final : public Component {};

// The marked boxes block walking (walls, furniture) and are never walked on, except where one rises no higher
// than the agent's climb above a floor.
class NavObstacle final : public Component {};

}  // namespace engine
