#pragma once

#include <glm/glm.hpp>

#include "engine/nav/nav_mesh_format.hpp"
#include "engine/nav/nav_open_floor.hpp"

namespace engine {

// Covers the kept open floor with rectangles of cells at one height each, greedily: from the first free cell in row
// order, as far along +x as the floor runs level, then as many rows along +z as stay whole. Rectangles whose
// edge cells are linked get a link each way along the stretch they share. `origin` is the grid's corner and the
// height of floor value 0; the result is in world units.
NavMeshLayout BuildRectangles(const NavOpenFloor& floor, glm::vec3 origin, float cell_size, float cell_height);

}  // namespace engine
