#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_surface_markers.hpp"
#include "engine/physics/collider.hpp"

// A side-view house built from objects the way a level template builds it: rooms side by side along x, floors
// stacked every kFloorSpacing, kDepth deep along z, floor f's surface at y = f * kFloorSpacing above the level
// root. Inner walls have a doorway at the back (kDoorZMin..kDoorZMax) under a lintel. The boxes are placed in the
// three ways a template places them: slabs by object scale, end walls by collider centre and size, inner walls by a
// quarter turn of their object, all under a "House" child of the root.
namespace engine::nav_house {

inline constexpr float kRoomWidth = 4.0f;
inline constexpr float kDepth = 3.0f;
inline constexpr float kFloorSpacing = 3.0f;
inline constexpr float kSlab = 0.2f;
inline constexpr float kWall = 0.2f;
inline constexpr float kDoorZMin = 0.1f;
inline constexpr float kDoorZMax = 1.3f;
inline constexpr float kDoorHeight = 2.1f;
// Nearest an agent's centre comes to a wall face (the bake's agent radius).
inline constexpr float kAgentRadius = 0.3f;

struct Layout {
  int floors = 1;
  int rooms = 2;
  Vec3 origin{0.0f};
  std::string bake_key;
};

// A point in room `room` of floor `floor`, `z` towards the back, relative to the level root.
inline Vec3 InRoom(int room, float z, int floor = 0) {
  return Vec3(kRoomWidth * (static_cast<float>(room) + 0.5f), kFloorSpacing * static_cast<float>(floor), z);
}

inline GameObject& AddBox(World& world, Transform& parent, const char* name, Vec3 position, Vec3 size) {
  GameObject& object = world.CreateObject(name, &parent);
  object.transform().SetLocalPosition(position);
  object.AddComponent<BoxCollider>().SetSize(size);
  return object;
}

// Builds the house under a new, inactive level root carrying a NavSurface; activating the root bakes it.
inline GameObject& BuildHouse(World& world, const Layout& layout) {
  GameObject& root = world.CreateObject("Level");
  root.SetActive(false);
  root.transform().SetPosition(layout.origin);
  GameObject& house = world.CreateObject("House", &root.transform());
  const float width = kRoomWidth * static_cast<float>(layout.rooms);
  const float wall_height = kFloorSpacing - kSlab;
  const float back = kDepth / 2.0f;
  for (int floor = 0; floor < layout.floors; ++floor) {
    const float y = kFloorSpacing * static_cast<float>(floor);
    GameObject& slab = world.CreateObject("Floor" + std::to_string(floor), &house.transform());
    slab.transform().SetLocalPosition(Vec3(width / 2.0f, y - kSlab / 2.0f, 0.0f));
    slab.transform().SetLocalScale(Vec3(width, kSlab, kDepth));
    slab.AddComponent<BoxCollider>();
    slab.AddComponent<NavWalkable>();
    for (int i = 0; i <= layout.rooms; ++i) {
      const float x = kRoomWidth * static_cast<float>(i);
      if (i == 0 || i == layout.rooms) {
        GameObject& wall = world.CreateObject("EndWall", &house.transform());
        wall.transform().SetLocalPosition(Vec3(x, y, 0.0f));
        BoxCollider& box = wall.AddComponent<BoxCollider>();
        box.SetCenter(Vec3(0.0f, wall_height / 2.0f, 0.0f));
        box.SetSize(Vec3(kWall, wall_height, kDepth));
        wall.AddComponent<NavObstacle>();
        continue;
      }
      // Turned a quarter about y, so each piece's length (local x) runs along the house's depth (world z).
      const float front_length = kDoorZMin + back;
      const float back_length = back - kDoorZMax;
      const Vec3 wall_base(x, y + wall_height / 2.0f, 0.0f);
      GameObject* pieces[] = {
          &AddBox(world, house.transform(), "WallFront", wall_base + Vec3(0, 0, -back + front_length / 2.0f),
                  Vec3(front_length, wall_height, kWall)),
          &AddBox(world, house.transform(), "WallBack", wall_base + Vec3(0, 0, back - back_length / 2.0f),
                  Vec3(back_length, wall_height, kWall)),
          &AddBox(world, house.transform(), "Lintel",
                  Vec3(x, y + (kDoorHeight + wall_height) / 2.0f, (kDoorZMin + kDoorZMax) / 2.0f),
                  Vec3(kDoorZMax - kDoorZMin, wall_height - kDoorHeight, kWall)),
      };
      for (GameObject* piece : pieces) {
        piece->transform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        piece->AddComponent<NavObstacle>();
      }
    }
  }
  root.AddComponent<NavSurface>().SetBakeKey(layout.bake_key);
  return root;
}

// An agent object standing at `position` (world), facing +z, that stops well within the 0.1 arrival distance.
inline NavAgent& SpawnAgent(World& world, Vec3 position, const char* name = "Enemy") {
  GameObject& object = world.CreateObject(name);
  object.transform().SetPosition(position);
  NavAgent& agent = object.AddComponent<NavAgent>();
  agent.SetStoppingDistance(0.05f);
  return agent;
}

}  // namespace engine::nav_house
