/*
 * Checks path finding and point queries of NavWorld on meshes baked from small box-built houses
 * and a zig-zag corridor. MakeHouse or Serpentine produces the geometry, BuildNavMesh turns it
 * into mesh data, and a test adds that data to a world of its own before querying it. Many
 * expected positions are computed from the constants that shape the geometry, with InRoom giving
 * points midway across a room and CrossingZ telling where a path passes a wall. The literal
 * coordinates in the tests do not follow those constants, so a change of the house's dimensions
 * means checking them too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_mesh_format.hpp"
#include "engine/nav/nav_world.hpp"
#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

// A side-view house: rooms side by side along x, floors stacked every kFloorSpacing, the house kDepth deep along z.
// Floor f's surface is at y = f * kFloorSpacing. Walls stand between rooms and at both ends; an inner wall has a
// doorway at the back (kDoorZMin..kDoorZMax) under a lintel, unless the house is built sealed.
constexpr float kRoomWidth = 4.0f;
// The depth is centred on z = 0, so the house runs from z = -1.5 (front) to z = 1.5 (back).
constexpr float kDepth = 3.0f;
constexpr float kFloorSpacing = 3.0f;
// Slabs hang below the surface they carry, which takes this thickness out of the height left for
// walls: 3.0 - 0.2 = 2.8.
constexpr float kSlab = 0.2f;
// Walls are centred on the room boundaries, so half of this lies in each neighbouring room;
// expected positions beside a wall subtract kWall / 2 and then the agent's radius.
constexpr float kWall = 0.2f;
constexpr float kDoorZMin = 0.1f;
// The opening is 1.2 wide and leaves 0.2 of wall behind it. Both limits must stay inside the depth
// and in this order, or a wall piece in MakeHouse would get a negative length.
constexpr float kDoorZMax = 1.3f;
// Must stay below the wall height of 2.8, since the lintel fills what is left above the opening,
// here 0.7.
constexpr float kDoorHeight = 2.1f;

// The shape of a test house. Nothing connects its floors, whatever the values, so a path can
// change rooms but not floors; several tests rely on that for their partial paths.
struct House {
  int floors = 1;
  int rooms = 2;
  bool doorways = true;
};

// Builds each floor as one walkable slab across all rooms and stands the walls on it as obstacles,
// leaving it to the bake to cut the slab into rooms.
NavMeshInput MakeHouse(const House& house) {
  NavMeshInput input;
  const float width = kRoomWidth * static_cast<float>(house.rooms);
  // Walls end at the underside of the slab above: floor 0's reach y = 2.8, where the slab whose
  // top is at y = 3 begins.
  const float wall_height = kFloorSpacing - kSlab;
  const float back = kDepth / 2.0f;
  for (int floor = 0; floor < house.floors; ++floor) {
    const float y = kFloorSpacing * static_cast<float>(floor);
    AppendBox(input.walkable, glm::vec3(width / 2.0f, y - kSlab / 2.0f, 0.0f), glm::vec3(width, kSlab, kDepth));
    // One wall more than there are rooms: two rooms give walls at x = 0, 4 and 8, of which only
    // the one at 4 is an inner wall.
    for (int i = 0; i <= house.rooms; ++i) {
      const float x = kRoomWidth * static_cast<float>(i);
      const bool inner = i > 0 && i < house.rooms;
      if (!inner || !house.doorways) {
        AppendBox(input.obstacles, glm::vec3(x, y + wall_height / 2.0f, 0.0f), glm::vec3(kWall, wall_height, kDepth));
        continue;
      }
      // The front piece runs from z = -1.5 to 0.1 (1.6 long) and the back piece from 1.3 to 1.5
      // (0.2 long). Each is centred half its length in from its end of the house.
      const float front_length = kDoorZMin + back;
      const float back_length = back - kDoorZMax;
      AppendBox(input.obstacles, glm::vec3(x, y + wall_height / 2.0f, -back + front_length / 2.0f),
                glm::vec3(kWall, wall_height, front_length));
      AppendBox(input.obstacles, glm::vec3(x, y + wall_height / 2.0f, back - back_length / 2.0f),
                glm::vec3(kWall, wall_height, back_length));
      // The lintel covers y from 2.1 to 2.8 above the floor, so its centre is at 2.45, the mean of
      // the two.
      AppendBox(input.obstacles, glm::vec3(x, y + (kDoorHeight + wall_height) / 2.0f, (kDoorZMin + kDoorZMax) / 2.0f),
                glm::vec3(kWall, wall_height - kDoorHeight, kDoorZMax - kDoorZMin));
    }
  }
  return input;
}

// Bakes a house with the default settings. A failed bake is recorded with EXPECT, because ASSERT
// can't be used in a function that returns a value, and empty data is returned rather than reading
// an optional that holds nothing.
NavMeshData Bake(const House& house) {
  NavMeshBuildResult result = BuildNavMesh(MakeHouse(house));
  EXPECT_TRUE(result.data.has_value()) << result.error;
  return result.data ? std::move(*result.data) : NavMeshData({});
}

// A point in room `room` of floor `floor`, `z` towards the back.
glm::vec3 InRoom(int room, float z, int floor = 0) {
  // Rooms count from 0 and the point is halfway between its walls: room 1 gives x = 6. Its y is
  // exactly the floor's surface.
  return glm::vec3(kRoomWidth * (static_cast<float>(room) + 0.5f), kFloorSpacing * static_cast<float>(floor), z);
}

// Where the segment a-b crosses the plane x = wall_x, if it does.
std::optional<float> CrossingZ(glm::vec3 a, glm::vec3 b, float wall_x) {
  // A positive product means both ends lie on the same side. The second test keeps a segment lying
  // in the plane from dividing by zero below. An end exactly on the plane counts as a crossing.
  if ((a.x - wall_x) * (b.x - wall_x) > 0.0f || a.x == b.x) return std::nullopt;
  // Linear interpolation along x: from (2, -1) to (6, 1) in x and z, the plane x = 4 is met
  // halfway, at z = 0.
  return a.z + (b.z - a.z) * (wall_x - a.x) / (b.x - a.x);
}

// Starts and goals are at z = -1, where the front piece of each inner wall blocks the straight
// line, so a complete path has to swing back to the doorway and return.
TEST(NavMeshPath, CrossesRoomsThroughTheDoorways) {
  const House house{.floors = 1, .rooms = 3};
  NavWorld world;
  world.Add(Bake(house));
  struct Trip {
    int from;
    int to;
  };
  // Both directions are tried, over one wall and over two, since a path must not depend on which
  // side it starts from.
  for (const Trip trip : {Trip{0, 1}, Trip{1, 0}, Trip{0, 2}, Trip{2, 0}}) {
    SCOPED_TRACE(testing::Message() << "room " << trip.from << " to room " << trip.to);
    const glm::vec3 start = InRoom(trip.from, -1.0f);
    const glm::vec3 goal = InRoom(trip.to, -1.0f);
    std::vector<glm::vec3> corners;
    ASSERT_EQ(world.FindPath(start, goal, corners), NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u) << "the wall is in the way of a straight line";
    EXPECT_LT(glm::distance(corners.front(), start), 0.1f);
    EXPECT_LT(glm::distance(corners.back(), goal), 0.1f);
    // Every wall between the rooms is crossed once, inside its doorway, with a corner beside the doorway.
    for (int wall = std::min(trip.from, trip.to) + 1; wall <= std::max(trip.from, trip.to); ++wall) {
      // Starting at the lower room plus one visits exactly the walls between the two rooms: rooms
      // 0 and 2, in either order, give walls 1 and 2, at x = 4 and 8.
      const float wall_x = kRoomWidth * static_cast<float>(wall);
      int crossings = 0;
      for (size_t i = 0; i + 1 < corners.size(); ++i) {
        if (const std::optional<float> z = CrossingZ(corners[i], corners[i + 1], wall_x)) {
          ++crossings;
          EXPECT_GT(*z, kDoorZMin) << "through the wall at x = " << wall_x;
          EXPECT_LT(*z, kDoorZMax) << "through the wall at x = " << wall_x;
        }
      }
      EXPECT_EQ(crossings, 1) << "wall at x = " << wall_x;
      bool corner_at_doorway = false;
      for (const glm::vec3& corner : corners) {
        // The reach of 0.6 along x leaves room for a corner standing off the wall by its half
        // thickness and the agent's radius. A path that slipped through without turning near the
        // opening would fail here.
        corner_at_doorway |= std::abs(corner.x - wall_x) < 0.6f && corner.z > kDoorZMin && corner.z < kDoorZMax;
      }
      EXPECT_TRUE(corner_at_doorway) << "wall at x = " << wall_x;
    }
  }
}

// Paths that cannot arrive end at the reachable point nearest the destination.
TEST(NavMeshPath, StopsAtTheNearestReachablePoint) {
  NavWorld world;
  world.Add(Bake(House{.floors = 2, .rooms = 2}));
  NavWorld sealed_world;
  sealed_world.Add(Bake(House{.floors = 1, .rooms = 2, .doorways = false}));
  // The mesh ends an agent's radius short of a wall's face, so the farthest reachable x is the
  // wall's centre less half its thickness less that radius.
  const float east_end = 2.0f * kRoomWidth - kWall / 2.0f - NavMeshBuildSettings{}.agent_radius;
  const float wall_west = kRoomWidth - kWall / 2.0f - NavMeshBuildSettings{}.agent_radius;
  struct Case {
    const char* what;
    NavWorld* world;
    glm::vec3 goal;
    glm::vec3 expected_end;
  };
  // A goal off the mesh or on an unconnected part gives Partial rather than Failed. The goals on
  // the upper floor expect the point straight below them, at the same x and z, and not a spot by
  // the doorway or wherever the search happened to stop.
  const Case cases[] = {
      {"beyond the east wall", &world, glm::vec3(11.0f, 0.0f, -1.0f), glm::vec3(east_end, 0.0f, -1.0f)},
      {"high above room 1", &world, InRoom(1, -1.0f) + glm::vec3(0.0f, 1.4f, 0.0f), InRoom(1, -1.0f)},
      {"on the floor above", &world, InRoom(1, -1.0f, 1), InRoom(1, -1.0f)},
      {"on the floor above, off the doorway's line", &world, glm::vec3(5.3f, kFloorSpacing, -0.4f),
       glm::vec3(5.3f, 0.0f, -0.4f)},
      {"on the floor above, by the wall", &world, glm::vec3(3.5f, kFloorSpacing, -0.8f), glm::vec3(3.5f, 0.0f, -0.8f)},
      {"in a sealed room", &sealed_world, InRoom(1, -1.0f), glm::vec3(wall_west, 0.0f, -1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<glm::vec3> corners;
    ASSERT_EQ(c.world->FindPath(InRoom(0, -1.0f), c.goal, corners), NavPathStatus::Partial);
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(glm::distance(corners.back(), c.expected_end), 0.1f)
        << "ends at " << corners.back().x << ", " << corners.back().y << ", " << corners.back().z;
    // Checking every corner, not just the last, catches a path that reaches the right end by way
    // of the other floor.
    for (const glm::vec3& corner : corners) EXPECT_NEAR(corner.y, 0.0f, 0.1f) << "left the ground floor";
  }
}

TEST(NavMeshFloors, PointsSampleOntoTheirOwnFloor) {
  NavWorld world;
  world.Add(Bake(House{.floors = 2, .rooms = 2}));
  struct Probe {
    glm::vec3 point;
    float expected_y;
  };
  // Each point is at most 0.5 from its own floor and at least 2.5 from the other, beyond the
  // search distance of 1. The points below a surface show that sampling goes up as well as down.
  const Probe probes[] = {
      {InRoom(0, 0.0f) + glm::vec3(0.0f, 0.5f, 0.0f), 0.0f},
      {InRoom(1, -1.0f) + glm::vec3(0.0f, -0.5f, 0.0f), 0.0f},
      {InRoom(0, 0.0f, 1) + glm::vec3(0.0f, 0.5f, 0.0f), kFloorSpacing},
      {InRoom(1, 1.0f, 1) + glm::vec3(0.0f, -0.4f, 0.0f), kFloorSpacing},
  };
  for (const Probe& probe : probes) {
    const std::optional<glm::vec3> sampled = world.SamplePosition(probe.point, 1.0f);
    ASSERT_TRUE(sampled.has_value()) << probe.point.y;
    EXPECT_NEAR(sampled->y, probe.expected_y, 0.06f) << probe.point.y;
    // The nearest point of a flat floor is straight above or below, so x and z have to come back
    // unchanged.
    EXPECT_NEAR(sampled->x, probe.point.x, 1e-3f);
    EXPECT_NEAR(sampled->z, probe.point.z, 1e-3f);
  }
  // The upper floor is walkable under its own ceiling, a path along it stays up there.
  std::vector<glm::vec3> corners;
  ASSERT_EQ(world.FindPath(InRoom(0, -1.0f, 1), InRoom(1, -1.0f, 1), corners), NavPathStatus::Complete);
  for (const glm::vec3& corner : corners) EXPECT_NEAR(corner.y, kFloorSpacing, 0.06f);
}

TEST(NavMeshWorld, SamplesAndTestsPointsAgainstTheMesh) {
  NavWorld world;
  world.Add(Bake(House{.floors = 1, .rooms = 2}));
  struct Probe {
    const char* what;
    glm::vec3 point;
    float distance;
    bool on_mesh;
  };
  // The two points inside the wall are the same one: a search of 0.1 can't get past the wall's
  // half thickness plus the agent's radius, while 0.5 can. The last point is over 1 away from the
  // mesh.
  const Probe probes[] = {
      {"on the floor", InRoom(0, 0.0f), 0.1f, true},
      {"just above the floor", InRoom(0, 0.0f) + glm::vec3(0.0f, 0.08f, 0.0f), 0.1f, true},
      {"half a unit above the floor", InRoom(0, 0.0f) + glm::vec3(0.0f, 0.5f, 0.0f), 0.1f, false},
      {"in the doorway", glm::vec3(kRoomWidth, 0.0f, 0.7f), 0.1f, true},
      {"inside the wall", glm::vec3(kRoomWidth, 0.0f, -1.0f), 0.1f, false},
      {"inside the wall, wider search", glm::vec3(kRoomWidth, 0.0f, -1.0f), 0.5f, true},
      {"off the house's end", glm::vec3(-1.0f, 0.0f, 0.0f), 0.5f, false},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    EXPECT_EQ(world.IsOnMesh(probe.point, probe.distance), probe.on_mesh);
    const std::optional<glm::vec3> sampled = world.SamplePosition(probe.point, probe.distance);
    // IsOnMesh and SamplePosition have to agree for the same point and distance. This is an ASSERT
    // so that a mismatch stops before the sampled value is used.
    ASSERT_EQ(sampled.has_value(), probe.on_mesh);
    if (sampled) {
      EXPECT_LE(glm::distance(*sampled, probe.point), probe.distance);
      EXPECT_TRUE(world.IsOnMesh(*sampled, 0.01f)) << "a sampled point lies on the mesh";
    }
  }
  // A point inside the wall samples to the nearer room's side, a radius from the wall face.
  const std::optional<glm::vec3> beside = world.SamplePosition(glm::vec3(kRoomWidth - 0.05f, 0.0f, -1.0f), 0.5f);
  ASSERT_TRUE(beside.has_value());
  // At x = 3.95 the point is 0.05 west of the wall's centre, which makes room 0's side nearer by
  // 0.1.
  EXPECT_NEAR(beside->x, kRoomWidth - kWall / 2.0f - NavMeshBuildSettings{}.agent_radius, 0.05f);
}

// The same data is added twice, which shows that the offset belongs to the added copy, not to the
// data.
TEST(NavMeshWorld, PlacesEachAddedCopyAtItsOffsetAndForgetsRemovedOnes) {
  const NavMeshData data = Bake(House{.floors = 1, .rooms = 2});
  NavWorld world;
  const glm::vec3 offset(100.0f, 30.0f, 0.0f);
  const NavMeshHandle home = world.Add(data);
  const NavMeshHandle moved = world.Add(data, offset);
  ASSERT_TRUE(home.IsValid());
  ASSERT_TRUE(moved.IsValid());
  EXPECT_NE(home, moved);

  std::vector<glm::vec3> corners;
  ASSERT_EQ(world.FindPath(InRoom(0, -1.0f) + offset, InRoom(1, -1.0f) + offset, corners), NavPathStatus::Complete);
  EXPECT_LT(glm::distance(corners.back(), InRoom(1, -1.0f) + offset), 0.1f);
  // Data sets are not connected: a path stays on the one its start is on.
  EXPECT_EQ(world.FindPath(InRoom(0, -1.0f), InRoom(1, -1.0f) + offset, corners), NavPathStatus::Partial);
  // The goal is far to the east, yet the path has to end within the first copy, whose house stops
  // at x = 8.
  EXPECT_LT(corners.back().x, kRoomWidth * 2.0f);

  world.Remove(home);
  EXPECT_FALSE(world.IsOnMesh(InRoom(0, 0.0f), 0.1f));
  // The search of 5 is wide enough to find any remains of the removed copy, but far too short to
  // reach the other one, 100 away.
  EXPECT_FALSE(world.SamplePosition(InRoom(0, 0.0f), 5.0f).has_value());
  EXPECT_EQ(world.FindPath(InRoom(0, -1.0f), InRoom(1, -1.0f), corners), NavPathStatus::Failed);
  EXPECT_TRUE(corners.empty());
  EXPECT_TRUE(world.IsOnMesh(InRoom(0, 0.0f) + offset, 0.1f)) << "removing one copy keeps the other";

  // Removing twice, or a handle that names nothing, changes nothing.
  world.Remove(home);
  world.Remove(NavMeshHandle{});
  world.Remove(NavMeshHandle{12345});
  EXPECT_TRUE(world.IsOnMesh(InRoom(0, 0.0f) + offset, 0.1f));
  world.Remove(moved);
  EXPECT_FALSE(world.IsOnMesh(InRoom(0, 0.0f) + offset, 0.1f));
  EXPECT_EQ(world.FindPath(InRoom(0, -1.0f) + offset, InRoom(1, -1.0f) + offset, corners), NavPathStatus::Failed);
}

TEST(NavMeshWorld, FailsPathsThatStartOffEveryMesh) {
  NavWorld world;
  // The vector starts with a stale point, so finding it empty afterwards proves that a failed
  // query clears it.
  std::vector<glm::vec3> corners{glm::vec3(1.0f)};
  EXPECT_EQ(world.FindPath(glm::vec3(0.0f), glm::vec3(1.0f), corners), NavPathStatus::Failed) << "empty world";
  EXPECT_TRUE(corners.empty());
  world.Add(Bake(House{.floors = 1, .rooms = 2}));
  // A start 2 above the floor fails outright, whereas a goal off the mesh only makes a path
  // partial.
  EXPECT_EQ(world.FindPath(InRoom(0, 0.0f) + glm::vec3(0.0f, 2.0f, 0.0f), InRoom(1, 0.0f), corners),
            NavPathStatus::Failed);
  EXPECT_EQ(world.FindPath(glm::vec3(-3.0f, 0.0f, 0.0f), InRoom(1, 0.0f), corners), NavPathStatus::Failed);
  // Points that are not points (a transform gone wrong) are near no mesh.
  const glm::vec3 nan(std::nanf(""));
  EXPECT_EQ(world.FindPath(nan, InRoom(1, 0.0f), corners), NavPathStatus::Failed);
  EXPECT_EQ(world.FindPath(InRoom(0, 0.0f), nan, corners), NavPathStatus::Failed);
  EXPECT_TRUE(corners.empty());
  EXPECT_FALSE(world.SamplePosition(nan, 1.0f).has_value());
  EXPECT_FALSE(world.SnapToMesh(glm::vec3(std::numeric_limits<float>::infinity())).has_value());
  // An infinite distance is valid, unlike an infinite point: it means a search without a limit.
  EXPECT_TRUE(world.SamplePosition(InRoom(0, 0.0f), std::numeric_limits<float>::infinity()).has_value());
}

// A corridor of `rooms` rooms 2 wide along x whose walls have their doorway alternately at the back and the front,
// so that a path along it zig-zags, turning twice at every wall.
NavMeshInput Serpentine(int rooms) {
  // There are no end walls, and each inner wall is 2 long in a depth of 3, leaving a gap 1 wide.
  // Odd walls span z from -1.5 to 0.5 and open at the back; even ones span -0.5 to 1.5 and open at
  // the front.
  NavMeshInput input;
  const float width = 2.0f * static_cast<float>(rooms);
  AppendBox(input.walkable, glm::vec3(width / 2.0f, -kSlab / 2.0f, 0.0f), glm::vec3(width, kSlab, kDepth));
  for (int i = 1; i < rooms; ++i) {
    const float side = (i % 2) ? 1.0f : -1.0f;
    AppendBox(input.obstacles, glm::vec3(2.0f * static_cast<float>(i), 1.0f, -side * 0.5f),
              glm::vec3(kWall, 2.0f, kDepth - 1.0f));
  }
  return input;
}

// Paths past the limits are cut short: at most kMaxPathCorners corners, reported Partial, yet a walkable start.
TEST(NavMeshPath, CutsPathsPastTheLimitsShort) {
  // 80 rooms make a corridor 160 long with 79 walls, so a whole path would need around 158 turns.
  NavMeshBuildResult baked = BuildNavMesh(Serpentine(80));
  ASSERT_TRUE(baked.data.has_value()) << baked.error;
  NavWorld world;
  world.Add(*baked.data);
  const glm::vec3 start(1.0f, 0.0f, 0.0f);
  std::vector<glm::vec3> corners;
  ASSERT_EQ(world.FindPath(start, glm::vec3(7.0f, 0.0f, 0.0f), corners), NavPathStatus::Complete)
      << "a short trip is whole";
  // The goal at x = 7 lies behind the walls at x = 2, 4 and 6, with two turns at each.
  EXPECT_GE(corners.size(), 6u) << "it zig-zags";
  ASSERT_EQ(world.FindPath(start, glm::vec3(159.0f, 0.0f, 0.0f), corners), NavPathStatus::Partial);
  EXPECT_LE(corners.size(), static_cast<size_t>(NavWorld::kMaxPathCorners));
  EXPECT_LT(glm::distance(corners.front(), start), 0.1f);
  // Ending well before the goal at x = 159 shows that the path was really cut and not merely
  // labelled Partial.
  EXPECT_LT(corners.back().x, 150.0f);
  for (size_t i = 1; i < corners.size(); ++i) {
    // Progress along x never reverses in this corridor, so a cut path must still be a usable
    // beginning of the way. The small tolerance allows for corners at the same x and for rounding.
    EXPECT_GT(corners[i].x, corners[i - 1].x - 1e-3f) << "corner " << i << " turns back";
    EXPECT_TRUE(world.IsOnMesh(corners[i], 0.01f)) << "corner " << i;
  }
}

// Once its corners vector has been used, no query allocates: an agent's steady frames allocate nothing.
TEST(NavMeshWorld, QueriesAllocateNothing) {
  NavWorld world;
  world.Add(Bake(House{.floors = 2, .rooms = 3}));
  std::vector<glm::vec3> corners;
  // This first query lets corners grow before counting starts; the count must be created after it.
  world.FindPath(InRoom(0, -1.0f), InRoom(2, 1.0f), corners);
  const testing_support::AllocationCount allocations;
  // The calls cover complete, partial and failed paths as well as both point queries, so an
  // allocation on any one of these outcomes shows up in the count.
  EXPECT_EQ(world.FindPath(InRoom(0, -1.0f), InRoom(2, 1.0f), corners), NavPathStatus::Complete);
  EXPECT_EQ(world.FindPath(InRoom(0, -1.0f), InRoom(2, 1.0f, 1), corners), NavPathStatus::Partial);
  EXPECT_EQ(world.FindPath(InRoom(0, -1.0f), glm::vec3(50.0f, 0.0f, 0.0f), corners), NavPathStatus::Partial);
  EXPECT_EQ(world.FindPath(glm::vec3(-9.0f), InRoom(1, 0.0f), corners), NavPathStatus::Failed);
  EXPECT_TRUE(world.SnapToMesh(InRoom(1, 0.3f)).has_value());
  EXPECT_TRUE(world.SamplePosition(InRoom(1, 0.3f, 1), 0.5f).has_value());
  EXPECT_EQ(allocations.Count(), 0);
}

// Data from a file or the network may be anything: Add takes only well-formed navigation data, says why not
// otherwise, and the world answers queries as if the data had never been offered.
TEST(NavMeshWorld, RejectsMalformedData) {
  // The cases below log errors on purpose, so echo stays off until the last line of the test.
  Log::SetEcho(false);
  const NavMeshData good = Bake(House{.floors = 1, .rooms = 2});
  NavMeshLayout layout;
  ASSERT_EQ(DecodeNavMesh(good.Bytes(), layout), "");
  ASSERT_GE(layout.links.size(), 1u);
  // A copy of the good bytes without the last drop_last of them; 0 copies everything. The cast is
  // there because iterator offsets are signed.
  const auto bytes = [&](size_t drop_last) {
    std::vector<unsigned char> copy(good.Bytes().begin(), good.Bytes().end() - static_cast<long>(drop_last));
    return copy;
  };
  // Edits a copy of the decoded layout and encodes it again, so the bytes are consistent in size
  // and only the edited value is wrong. That gets each case past the size check to the check it is
  // meant for.
  const auto spoiled = [&](const std::function<void(NavMeshLayout&)>& spoil) {
    NavMeshLayout copy = layout;
    spoil(copy);
    return EncodeNavMesh(copy);
  };
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* error;
  };
  std::vector<unsigned char> other_version = bytes(0);
  other_version[4] = 99;
  // Each case breaks one thing and names the part of the message it expects. The link case uses
  // polygons.size(), the first index past the end, and the bounds case flattens the bounds along x
  // so that polygons stick out of them.
  const Case cases[] = {
      {"no bytes", {}, "not navigation data"},
      {"noise", std::vector<unsigned char>(200, 7), "not navigation data"},
      {"another version", other_version, "made by another version"},
      {"cut short", bytes(1), "its size does not match"},
      {"no polygons", spoiled([](NavMeshLayout& l) { l.polygons.clear(), l.links.clear(); }), "no polygons"},
      {"a link to no polygon",
       spoiled([](NavMeshLayout& l) { l.links[0].neighbour = static_cast<uint32_t>(l.polygons.size()); }),
       "leads to no polygon"},
      {"links past the last", spoiled([](NavMeshLayout& l) { l.polygons[0].link_count += 1000; }),
       "names links past the last one"},
      {"a polygon turned inside out",
       spoiled([](NavMeshLayout& l) { std::swap(l.polygons[0].min_x, l.polygons[0].max_x); }), "not a rectangle"},
      {"a height that is not a number", spoiled([](NavMeshLayout& l) { l.polygons[0].y = std::nanf(""); }),
       "not a rectangle"},
      {"a polygon outside the bounds", spoiled([](NavMeshLayout& l) { l.bounds_max.x = l.bounds_min.x; }),
       "outside the bounds"},
      {"a huge portal", spoiled([](NavMeshLayout& l) { l.links[0].a.x = 1e30f; }), "portal out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case, so that exactly one error is expected and it can't come from
    // an earlier case.
    LogCapture log;
    NavWorld world;
    EXPECT_FALSE(world.Add(NavMeshData(c.bytes)).IsValid());
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_THAT(log.Texts(LogLevel::Error)[0], testing::StartsWith("navigation data not added: "));
    EXPECT_THAT(log.Texts(LogLevel::Error)[0], testing::HasSubstr(c.error));
    EXPECT_FALSE(world.IsOnMesh(InRoom(0, 0.0f), 10.0f));
    std::vector<glm::vec3> corners;
    EXPECT_EQ(world.FindPath(InRoom(0, 0.0f), InRoom(1, 0.0f), corners), NavPathStatus::Failed);
  }
  // What the bake wrote reads back as it was.
  NavWorld world;
  // Encoding the unspoiled layout must be accepted; otherwise the rejections above could come from
  // the encoding itself rather than from the edits.
  EXPECT_TRUE(world.Add(NavMeshData(EncodeNavMesh(layout))).IsValid());
  EXPECT_TRUE(world.IsOnMesh(InRoom(1, 0.0f), 0.1f));
  LogCapture log;
  // Good data is refused too when its offset isn't finite, since that would put the whole mesh at
  // no usable position.
  EXPECT_FALSE(world.Add(good, glm::vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f)).IsValid());
  EXPECT_EQ(log.Count("navigation data not added: its offset is not finite"), 1u);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
