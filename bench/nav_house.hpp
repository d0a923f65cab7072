#pragma once

// The house the navigation benchmarks walk: two floors of six rooms side by side, as the game's levels are laid out.

#include <random>
#include <utility>

#include <glm/glm.hpp>

#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_builder.hpp"

namespace nav_bench {

inline constexpr int kFloors = 2;
inline constexpr int kRoomsPerFloor = 6;
inline constexpr float kRoomWidth = 4.0f;
inline constexpr float kDepth = 3.0f;
inline constexpr float kFloorSpacing = 3.0f;
inline constexpr float kSlab = 0.2f;
inline constexpr float kWall = 0.2f;
inline constexpr float kDoorWidth = 1.2f;

// Floors as slabs, walls between rooms and at both ends; each inner wall has a doorway, alternately at the back
// and the front so that paths along a floor zig-zag.
inline engine::NavMeshInput House() {
  engine::NavMeshInput input;
  const float width = kRoomWidth * kRoomsPerFloor;
  const float wallHeight = kFloorSpacing - kSlab;
  for (int floor = 0; floor < kFloors; ++floor) {
    const float y = kFloorSpacing * static_cast<float>(floor);
    engine::AppendBox(input.walkable, glm::vec3(width / 2.0f, y - kSlab / 2.0f, 0.0f), glm::vec3(width, kSlab, kDepth));
    const glm::vec3 wallCentre(0.0f, y + wallHeight / 2.0f, 0.0f);
    for (int i = 0; i <= kRoomsPerFloor; ++i) {
      const float x = kRoomWidth * static_cast<float>(i);
      if (i == 0 || i == kRoomsPerFloor) {
        engine::AppendBox(input.obstacles, wallCentre + glm::vec3(x, 0.0f, 0.0f), glm::vec3(kWall, wallHeight, kDepth));
        continue;
      }
      const float solid = kDepth - kDoorWidth;
      const float side = (i % 2) ? 1.0f : -1.0f;
      engine::AppendBox(input.obstacles, wallCentre + glm::vec3(x, 0.0f, -side * (kDepth - solid) / 2.0f),
                        glm::vec3(kWall, wallHeight, solid));
    }
  }
  return input;
}

// `copies` of the house side by side along +z, `kCopySpacing` apart: a larger bake of the same kind of floors.
inline constexpr float kCopySpacing = kDepth + 1.0f;
inline engine::NavMeshInput Houses(int copies) {
  const engine::NavMeshInput house = House();
  engine::NavMeshInput input;
  for (int copy = 0; copy < copies; ++copy) {
    const glm::vec3 shift(0.0f, 0.0f, kCopySpacing * static_cast<float>(copy));
    for (const auto& [from, to] :
         {std::pair{&house.walkable, &input.walkable}, std::pair{&house.obstacles, &input.obstacles}}) {
      const int first = static_cast<int>(to->vertices.size());
      for (const glm::vec3& v : from->vertices) to->vertices.push_back(v + shift);
      for (const int index : from->indices) to->indices.push_back(first + index);
    }
  }
  return input;
}

// A random point well inside a room.
inline glm::vec3 RandomPointIn(int floor, int room, std::mt19937& random) {
  std::uniform_real_distribution<float> along(0.6f, kRoomWidth - 0.6f);
  std::uniform_real_distribution<float> across(-kDepth / 2.0f + 0.5f, kDepth / 2.0f - 0.5f);
  return glm::vec3(kRoomWidth * static_cast<float>(room) + along(random), kFloorSpacing * static_cast<float>(floor),
                   across(random));
}

}  // namespace nav_bench
