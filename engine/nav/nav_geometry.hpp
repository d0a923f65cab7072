#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

// An indexed triangle soup in world units, the input of a navigation bake.
// Winding: counter-clockwise seen from the side a surface faces (from above for a floor); a walkable surface
// wound the other way faces down and is not walked on.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;  // three per triangle, each in [0, vertices.size())
};

// Appends the 12 outward-facing triangles of an axis-aligned box. `size` is the full extent along each axis
// [Limit: >= 0].
void AppendBox(NavGeometry& geometry, glm::vec3 centre, glm::vec3 size);

}  // namespace engine
