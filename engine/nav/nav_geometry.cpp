#include "engine/nav/nav_geometry.hpp"

#include <array>

namespace engine {

void AppendBox(NavGeometry& geometry, glm::vec3 centre, glm::vec3 size) {
  // Corner i sits on the +x side when bit 0 is set, +y for bit 1, +z for bit 2.
  const glm::vec3 half = size * 0.5f;
  const int first = static_cast<int>(geometry.vertices.size());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    geometry.vertices.push_back(centre + sign * half);
  }
  // Each face counter-clockwise seen from outside: +y, -y, +x, -x, +z, -z.
  static constexpr std::array<std::array<int, 4>, 6> kFaces = {{
      {2, 6, 7, 3},
      {0, 1, 5, 4},
      {1, 3, 7, 5},
      {0, 4, 6, 2},
      {4, 5, 7, 6},
      {0, 2, 3, 1},
  }};
  for (const auto& face : kFaces) {
    for (int corner : {face[0], face[1], face[2], face[0], face[2], face[3]})
      geometry.indices.push_back(first + corner);
  }
}

}  // namespace engine
