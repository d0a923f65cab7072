#pragma once

#include <span>
#include <utility>
#include <vector>

namespace engine {

// Baked navigation data: one Detour tile covering every walkable floor of one bake (several floors are separate
// regions of the same tile). Made by BuildNavMesh; plain bytes, so it can be copied, stored and added to any number
// of NavWorlds. Coordinates inside are those of the baked geometry; NavWorld::Add places the data.
class NavMeshData {
 public:
  // `detour_tile` must be the output of dtCreateNavMeshData; NavWorld::Add rejects anything else.
  explicit NavMeshData(std::vector<unsigned char> detour_tile) : detour_tile_(std::move(detour_tile)) {}

  std::span<const unsigned char> DetourTile() const { return detour_tile_; }

 private:
  std::vector<unsigned char> detour_tile_;
};

}  // namespace engine
