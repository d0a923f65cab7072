#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_mesh_format.hpp"
#include "engine/nav/nav_world.hpp"

namespace engine {
namespace {

using ::testing::HasSubstr;

// A 4 x 4 floor slab whose top is at y = 0.
NavMeshInput Floor() {
  NavMeshInput input;
  AppendBox(input.walkable, glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
  return input;
}

TEST(NavMeshGeometry, AppendBoxEmitsOutwardFacingTrianglesAfterExistingOnes) {
  NavGeometry geometry;
  AppendBox(geometry, glm::vec3(0.0f), glm::vec3(1.0f));
  const glm::vec3 centre(5.0f, 1.0f, -2.0f);
  AppendBox(geometry, centre, glm::vec3(2.0f, 0.5f, 3.0f));

  ASSERT_EQ(geometry.vertices.size(), 16u);
  ASSERT_EQ(geometry.indices.size(), 72u);
  for (size_t t = 36; t < geometry.indices.size(); t += 3) {
    const glm::vec3 a = geometry.vertices.at(static_cast<size_t>(geometry.indices[t]));
    const glm::vec3 b = geometry.vertices.at(static_cast<size_t>(geometry.indices[t + 1]));
    const glm::vec3 c = geometry.vertices.at(static_cast<size_t>(geometry.indices[t + 2]));
    EXPECT_GE(geometry.indices[t], 8) << "second box must index its own vertices";
    const glm::vec3 normal = glm::cross(b - a, c - a);
    EXPECT_GT(glm::length(normal), 0.0f) << "degenerate triangle " << t / 3;
    EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << t / 3 << " faces inward";
  }
  // The box spans exactly its size.
  glm::vec3 low(std::numeric_limits<float>::max());
  glm::vec3 high(std::numeric_limits<float>::lowest());
  for (size_t v = 8; v < 16; ++v) {
    low = glm::min(low, geometry.vertices[v]);
    high = glm::max(high, geometry.vertices[v]);
  }
  EXPECT_EQ(low, glm::vec3(4.0f, 0.75f, -3.5f));
  EXPECT_EQ(high, glm::vec3(6.0f, 1.25f, -0.5f));
}

struct BadBake {
  const char* name;
  std::function<void(NavMeshInput&, NavMeshBuildSettings&)> spoil;
  const char* error;
};

TEST(NavMeshBuild, ReportsWhyABakeFails) {
  const BadBake cases[] = {
      {"empty input", [](NavMeshInput& in, NavMeshBuildSettings&) { in = {}; }, "no walkable triangles"},
      {"obstacles only", [](NavMeshInput& in, NavMeshBuildSettings&) { std::swap(in.walkable, in.obstacles); },
       "no walkable triangles"},
      {"partial triangle", [](NavMeshInput& in, NavMeshBuildSettings&) { in.walkable.indices.pop_back(); },
       "walkable index count 35 is not a multiple of 3"},
      {"index past the vertices", [](NavMeshInput& in, NavMeshBuildSettings&) { in.walkable.indices[4] = 8; },
       "walkable index 4 (8) is out of range for 8 vertices"},
      {"negative obstacle index",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         AppendBox(in.obstacles, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f));
         in.obstacles.indices[0] = -1;
       },
       "obstacle index 0 (-1) is out of range"},
      {"NaN vertex", [](NavMeshInput& in, NavMeshBuildSettings&) { in.walkable.vertices[3].y = std::nanf(""); },
       "walkable vertex 3 is not finite"},
      {"zero cell size", [](NavMeshInput&, NavMeshBuildSettings& s) { s.cell_size = 0.0f; }, "cell_size"},
      {"vertical slope", [](NavMeshInput&, NavMeshBuildSettings& s) { s.agent_max_slope = 90.0f; }, "agent_max_slope"},
      {"infinite climb",
       [](NavMeshInput&, NavMeshBuildSettings& s) { s.agent_max_climb = std::numeric_limits<float>::infinity(); },
       "finite"},
      {"agent lower than 3 cells", [](NavMeshInput&, NavMeshBuildSettings& s) { s.agent_height = 0.05f; },
       "agent_height"},
      {"geometry wider than one bake",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         AppendBox(in.walkable, glm::vec3(300.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
       },
       "too large"},
      {"geometry far from the origin",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         AppendBox(in.walkable, glm::vec3(0.0f, 2e7f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
       },
       "farther than"},
      {"geometry taller than one bake",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         AppendBox(in.walkable, glm::vec3(0.0f, 200.0f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
       },
       "too tall"},
      // No grid can be laid over these.
      {"walkable geometry of no width",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         AppendBox(in.walkable, glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(0.0f, 0.2f, 4.0f));
       },
       "no extent"},
      {"walkable geometry collapsed to a point",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         AppendBox(in.walkable, glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f));
       },
       "no extent"},
      {"walkable geometry narrower than half a cell",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         AppendBox(in.walkable, glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 0.04f));
       },
       "no extent"},
      {"only walls",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         AppendBox(in.walkable, glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(0.2f, 3.0f, 4.0f));
       },
       "nothing walkable"},
      {"floor narrower than the agent",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         AppendBox(in.walkable, glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(0.5f, 0.2f, 4.0f));
       },
       "nothing walkable"},
      {"floor facing down",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         in.walkable.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
         in.walkable.indices = {0, 1, 2, 0, 2, 3};
       },
       "nothing walkable"},
      {"ceiling lower than the agent",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         AppendBox(in.obstacles, glm::vec3(0.0f, 1.6f, 0.0f), glm::vec3(5.0f, 0.2f, 5.0f));
       },
       "nothing walkable"},
      {"a ramp steeper than the slope limit",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         in = {};
         in.walkable.vertices = {{-2, 0, -2}, {2, 6, -2}, {2, 6, 2}, {-2, 0, 2}};
         in.walkable.indices = {0, 2, 1, 0, 3, 2};
       },
       "nothing walkable"},
      {"floor covered by an obstacle",
       [](NavMeshInput& in, NavMeshBuildSettings&) {
         AppendBox(in.obstacles, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(5.0f, 1.0f, 5.0f));
       },
       "nothing walkable"},
  };
  for (const BadBake& bad : cases) {
    SCOPED_TRACE(bad.name);
    NavMeshInput input = Floor();
    NavMeshBuildSettings settings;
    bad.spoil(input, settings);
    const NavMeshBuildResult result = BuildNavMesh(input, settings);
    EXPECT_FALSE(result.data.has_value());
    EXPECT_THAT(result.error, HasSubstr(bad.error));
  }
}

// What a bake keeps: floor that is a radius away from edges and obstacles, under enough clearance; steps within the
// climb height stay walkable.
TEST(NavMeshBuild, KeepsFloorAnAgentCanStandOn) {
  NavMeshInput input = Floor();
  // A low ceiling over the x > 1 strip, a pillar at the centre, a 0.2-high step on the x < -1 strip and a board
  // lying on the floor, an obstacle no higher than the climb.
  AppendBox(input.obstacles, glm::vec3(1.75f, 1.3f, 0.0f), glm::vec3(1.5f, 0.2f, 4.0f));
  AppendBox(input.obstacles, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.4f, 2.0f, 0.4f));
  AppendBox(input.walkable, glm::vec3(-1.5f, 0.1f, 0.0f), glm::vec3(1.0f, 0.2f, 4.0f));
  AppendBox(input.obstacles, glm::vec3(0.0f, 0.05f, -1.0f), glm::vec3(0.6f, 0.1f, 0.4f));
  const NavMeshBuildResult result = BuildNavMesh(input);
  ASSERT_TRUE(result.data.has_value()) << result.error;
  NavWorld world;
  world.Add(*result.data);

  struct Probe {
    const char* what;
    glm::vec3 point;
    bool on_mesh;
  };
  const Probe probes[] = {
      {"open floor", {0.0f, 0.0f, 1.0f}, true},
      {"0.1 from the floor edge", {0.0f, 0.0f, 1.9f}, false},
      {"0.5 from the floor edge", {0.0f, 0.0f, 1.5f}, true},
      {"beside the pillar", {0.0f, 0.0f, 0.35f}, false},
      {"a radius clear of the pillar", {0.0f, 0.0f, 0.6f}, true},
      {"under the low ceiling", {1.75f, 0.0f, 1.0f}, false},
      {"on the step", {-1.5f, 0.2f, 1.0f}, true},
      {"on the board", {0.0f, 0.1f, -1.0f}, true},
      {"under the board", {0.0f, 0.0f, -1.0f}, false},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(world.IsOnMesh(probe.point, 0.06f), probe.on_mesh) << probe.what;
  }
  // The mesh ends one radius and one cell inside the floor edge, and as close to a wall as the radius allows.
  const NavMeshBuildSettings defaults;
  const std::optional<glm::vec3> edge = world.SamplePosition(glm::vec3(0.0f, 0.0f, 2.5f), 1.0f);
  ASSERT_TRUE(edge.has_value());
  EXPECT_NEAR(edge->z, 2.0f - defaults.agent_radius - defaults.cell_size, 0.03f);
  const std::optional<glm::vec3> wall = world.SamplePosition(glm::vec3(0.0f, 0.0f, 0.0f), 1.0f);
  ASSERT_TRUE(wall.has_value());
  EXPECT_NEAR(glm::length(glm::vec2(wall->x, wall->z)), 0.2f + defaults.agent_radius, 0.1f);
}

// A ramp within the slope limit is floor all the way up: the mesh follows it in steps of at most a cell height, and
// a path climbs it from the floor at its foot to the landing at its top.
TEST(NavMeshBuild, FollowsARampUpToALanding) {
  NavMeshInput input = Floor();
  // Rising 1 over 3 along +x from x = 2 (the floor's edge) to the landing's top at x = 5.
  input.walkable.vertices.insert(input.walkable.vertices.end(), {{2, 0, -2}, {5, 1, -2}, {5, 1, 2}, {2, 0, 2}});
  input.walkable.indices.insert(input.walkable.indices.end(), {8, 10, 9, 8, 11, 10});
  AppendBox(input.walkable, glm::vec3(6.0f, 0.9f, 0.0f), glm::vec3(2.0f, 0.2f, 4.0f));
  const NavMeshBuildResult result = BuildNavMesh(input);
  ASSERT_TRUE(result.data.has_value()) << result.error;
  NavWorld world;
  world.Add(*result.data);

  for (const float x : {2.5f, 3.0f, 3.5f, 4.0f, 4.5f}) {
    const float surface = (x - 2.0f) / 3.0f;
    const std::optional<glm::vec3> on_ramp = world.SamplePosition(glm::vec3(x, surface, 0.0f), 0.2f);
    ASSERT_TRUE(on_ramp.has_value()) << "x = " << x;
    EXPECT_NEAR(on_ramp->y, surface, 0.06f) << "x = " << x;
  }
  std::vector<glm::vec3> corners;
  ASSERT_EQ(world.FindPath(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(6.0f, 1.0f, -1.0f), corners),
            NavPathStatus::Complete);
  EXPECT_NEAR(corners.front().y, 0.0f, 0.05f);
  EXPECT_NEAR(corners.back().y, 1.0f, 0.05f);
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  EXPECT_LT(length, glm::distance(corners.front(), corners.back()) + 0.2f) << "nearly straight up the ramp";
}

// An agent may climb higher than it is tall. Then two floors of one column can both be within reach of a floor beside
// them (here the floor and a shelf over it, beside the floor past the shelf's edge); the mesh still links each pair of
// polygons both ways along the same portal, which is what walking it back relies on.
TEST(NavMeshBuild, LinksPolygonsBothWaysWhenTheClimbExceedsTheHeight) {
  NavMeshInput input = Floor();
  AppendBox(input.walkable, glm::vec3(-0.2f, 0.42f, 0.0f), glm::vec3(0.4f, 0.04f, 4.0f));
  NavMeshBuildSettings settings;
  settings.agent_height = 0.1f;
  settings.agent_max_climb = 1.0f;
  settings.agent_radius = 0.0f;
  settings.min_region_area = 0.0f;
  const NavMeshBuildResult result = BuildNavMesh(input, settings);
  ASSERT_TRUE(result.data.has_value()) << result.error;
  NavMeshLayout layout;
  ASSERT_EQ(DecodeNavMesh(result.data->Bytes(), layout), "");

  ASSERT_GE(layout.polygons.size(), 2u);
  size_t links = 0;
  for (uint32_t p = 0; p < layout.polygons.size(); ++p) {
    const NavPolygon& polygon = layout.polygons[p];
    for (uint32_t l = polygon.first_link; l < polygon.first_link + polygon.link_count; ++l) {
      const NavLink& link = layout.links[l];
      const NavPolygon& other = layout.polygons[link.neighbour];
      bool mirrored = false;
      for (uint32_t k = other.first_link; k < other.first_link + other.link_count; ++k) {
        const NavLink& back = layout.links[k];
        mirrored = mirrored || (back.neighbour == p &&
                                ((back.a == link.a && back.b == link.b) || (back.a == link.b && back.b == link.a)));
      }
      EXPECT_TRUE(mirrored) << "link " << l << " from polygon " << p << " into " << link.neighbour;
      ++links;
    }
  }
  EXPECT_GT(links, 0u);
}

}  // namespace
}  // namespace engine
