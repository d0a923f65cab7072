#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The navigation mesh as the bake writes it and the queries read it. A polygon is an axis-aligned rectangle of floor
// at one height (the bake merges floor cells into rectangles); a link is a crossing from one polygon into a
// neighbour, along the stretch of edge they share (the portal).
struct NavPolygon {
  float min_x = 0.0f;
  float min_z = 0.0f;
  float max_x = 0.0f;
  float max_z = 0.0f;
  float y = 0.0f;
  uint32_t first_link = 0;  // this polygon's links are links[first_link, first_link + link_count)
  uint32_t link_count = 0;
};

struct NavLink {
  uint32_t neighbour = 0;  // index of the polygon crossed into
  // The portal's ends on the shared edge, (x, z).
  glm::vec2 a{0.0f};
  glm::vec2 b{0.0f};
};

struct NavMeshLayout {
  glm::vec3 bounds_min{0.0f};  // of every polygon
  glm::vec3 bounds_max{0.0f};
  std::vector<NavPolygon> polygons;
  std::vector<NavLink> links;
};

// Coordinates of well-formed data stay within this distance of the data's origin [Limit], so that sums and squares
// of them stay finite.
inline constexpr float kMaxNavCoordinate = 1e7f;

// Bytes, little-endian: the magic "SNAV", the format version, the polygon and link counts, the bounds, then each
// polygon (min x, min z, max x, max z, y, first link, link count) and each link (neighbour, a.x, a.y, b.x, b.y).
std::vector<unsigned char> EncodeNavMesh(const NavMeshLayout& layout);

// Reads and checks `bytes` into `layout`. Returns an empty string for well-formed data, otherwise why it is not:
// every count, index and link range must fit, every number be finite and within kMaxNavCoordinate, every polygon
// have min <= max and lie inside the bounds, and there must be at least one polygon.
std::string DecodeNavMesh(std::span<const unsigned char> bytes, NavMeshLayout& layout);

}  // namespace engine
