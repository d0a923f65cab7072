#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>

#include "bench/nav_house.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_mesh_format.hpp"

namespace engine {
namespace {

// FNV-1a over the mesh bytes.
uint64_t Fingerprint(std::span<const unsigned char> bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (const unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

NavMeshInput StairsAndRamp() {
  NavMeshInput input;
  AppendBox(input.walkable, glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(6.0f, 0.2f, 4.0f));
  for (int step = 0; step < 6; ++step) {
    const float top = 0.15f * static_cast<float>(step + 1);
    AppendBox(input.walkable, glm::vec3(-2.5f + 0.3f * static_cast<float>(step), top / 2.0f, -1.2f),
              glm::vec3(0.3f, top, 1.2f));
  }
  AppendBox(input.walkable, glm::vec3(-0.4f, 0.8f, -1.2f), glm::vec3(1.0f, 0.2f, 1.2f));
  // A ramp rising along +z off the floor's front edge, not aligned with the cells.
  const int first = static_cast<int>(input.walkable.vertices.size());
  input.walkable.vertices.insert(input.walkable.vertices.end(),
                                 {{0.55f, 0.0f, 2.0f}, {2.45f, 0.0f, 2.0f}, {2.45f, 0.7f, 4.3f}, {0.55f, 0.7f, 4.3f}});
  input.walkable.indices.insert(input.walkable.indices.end(),
                                {first, first + 3, first + 2, first, first + 2, first + 1});
  AppendBox(input.obstacles, glm::vec3(1.5f, 0.45f, -0.5f), glm::vec3(1.3f, 0.9f, 0.6f));
  AppendBox(input.obstacles, glm::vec3(2.6f, 1.2f, 1.0f), glm::vec3(0.15f, 2.4f, 0.15f));
  AppendBox(input.obstacles, glm::vec3(-1.0f, 0.05f, 1.0f), glm::vec3(0.8f, 0.1f, 0.5f));
  return input;
}

// The floor with a shelf over part of it that an agent climbing higher than it is tall reaches from the floor.
NavMeshInput FloorUnderShelf() {
  NavMeshInput input;
  AppendBox(input.walkable, glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
  AppendBox(input.walkable, glm::vec3(-0.2f, 0.42f, 0.0f), glm::vec3(0.4f, 0.04f, 4.0f));
  AppendBox(input.walkable, glm::vec3(1.0f, 0.3f, 1.0f), glm::vec3(1.0f, 0.04f, 1.0f));
  return input;
}

// Floor bits of many sizes at a few heights: some too small to keep as islands.
NavMeshInput ScatteredFloor() {
  NavMeshInput input;
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i % 4) * 1.7f;
    const float z = static_cast<float>(i / 4) * 1.9f;
    const float size = 0.3f + 0.25f * static_cast<float>(i % 5);
    AppendBox(input.walkable, glm::vec3(x, 0.1f * static_cast<float>(i % 3) - 0.1f, z), glm::vec3(size, 0.2f, size));
  }
  return input;
}

struct Bake {
  const char* name;
  std::function<NavMeshInput()> input;
  std::function<void(NavMeshBuildSettings&)> settings;
  size_t size;
  uint64_t fingerprint;
};

// A bake's mesh is data that levels ship and caches keep: for the same input and settings it stays the same bytes,
// however the bake gets there. The fixtures cover what a bake handles (rooms behind doorways on two floors, stairs,
// a ramp and furniture, floors stacked within a climb, islands); their bytes were those of the bake before it was
// made faster, and any change to them is a change of the mesh.
TEST(NavMeshBuild, BakesTheSameMeshForTheSameInput) {
  const Bake bakes[] = {
      {"two floors of rooms", [] { return nav_bench::House(); }, [](NavMeshBuildSettings&) {}, 4584,
       12662048023952830156ull},
      {"stairs, a ramp and furniture", StairsAndRamp, [](NavMeshBuildSettings&) {}, 3952, 16514262524277785282ull},
      {"stairs at a finer grid", StairsAndRamp,
       [](NavMeshBuildSettings& s) {
         s.cell_size = 0.05f;
         s.cell_height = 0.01f;
         s.agent_radius = 0.15f;
       },
       6744, 10735114760753752185ull},
      {"a shelf within the climb", FloorUnderShelf,
       [](NavMeshBuildSettings& s) {
         s.agent_height = 0.1f;
         s.agent_max_climb = 1.0f;
         s.agent_radius = 0.0f;
         s.min_region_area = 0.0f;
       },
       260, 6907205685916255884ull},
      {"islands", ScatteredFloor, [](NavMeshBuildSettings& s) { s.agent_radius = 0.0f; }, 208, 14165578022133756758ull},
  };
  for (const Bake& bake : bakes) {
    SCOPED_TRACE(bake.name);
    NavMeshBuildSettings settings;
    bake.settings(settings);
    const NavMeshBuildResult result = BuildNavMesh(bake.input(), settings);
    ASSERT_TRUE(result.data.has_value()) << result.error;
    EXPECT_EQ(result.data->Bytes().size(), bake.size);
    EXPECT_EQ(Fingerprint(result.data->Bytes()), bake.fingerprint);
  }
}

}  // namespace
}  // namespace engine
