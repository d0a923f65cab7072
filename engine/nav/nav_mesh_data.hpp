#pragma once

#include <span>
#include <utility>
#include <vector>

namespace engine {

// Baked navigation data: every walkable floor of one bake as convex polygons with the crossings between them
// (several floors are separate regions of the same data). Made by BuildNavMesh; plain bytes (see
// nav_mesh_format.hpp), so it can be copied, stored and added to any number of NavWorlds. Coordinates inside are
// those of the baked geometry; NavWorld::Add places the data.
class NavMeshData {
 public:
  // Any bytes may be wrapped; NavWorld::Add checks them and rejects what is not well-formed navigation data.
  explicit NavMeshData(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  std::span<const unsigned char> Bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace engine
