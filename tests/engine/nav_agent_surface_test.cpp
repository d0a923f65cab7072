#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"
#include "tests/engine/nav_agent_house.hpp"

namespace engine {
namespace {

using namespace nav_house;

class NavSurfaceTest : public testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }

  bool OnMesh(Vec3 point) { return world_.Navigation().IsOnMesh(point, 0.1f); }

  SteppingWorld world_;
};

Bounds BoundsOfVertices(const NavGeometry& geometry) {
  Bounds bounds{geometry.vertices.front(), geometry.vertices.front()};
  for (const Vec3& v : geometry.vertices) {
    bounds.min = glm::min(bounds.min, v);
    bounds.max = glm::max(bounds.max, v);
  }
  return bounds;
}

// A unit box under `parent`, marked with `Marker`.
template <class Marker>
GameObject& AddMarkedBox(World& world, GameObject& parent, const char* name) {
  GameObject& object = world.CreateObject(name, &parent.transform());
  object.AddComponent<BoxCollider>();
  object.AddComponent<Marker>();
  return object;
}

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Only solid, enabled boxes of enabled markers on active objects count; they are taken in world space through the
// whole chain of parents, relative to the origin given.
TEST_F(NavSurfaceTest, CollectsTheMarkedBoxesInWorldSpace) {
  GameObject& root = world_.CreateObject("Level");
  root.transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  GameObject& group = world_.CreateObject("Scaled", &root.transform());
  group.transform().SetLocalScale(Vec3(2.0f));
  GameObject& floor = world_.CreateObject("Floor", &group.transform());
  floor.transform().SetLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
  floor.transform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  BoxCollider& slab = floor.AddComponent<BoxCollider>();
  slab.SetCenter(Vec3(0.0f, -0.5f, 0.0f));
  slab.SetSize(Vec3(3.0f, 0.1f, 1.0f));
  floor.AddComponent<BoxCollider>().SetIsTrigger(true);  // a room volume, not floor
  floor.AddComponent<NavWalkable>();

  AddMarkedBox<NavObstacle>(world_, root, "Wall").transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
  AddMarkedBox<NavWalkable>(world_, root, "Inactive").SetActive(false);
  AddMarkedBox<NavWalkable>(world_, root, "Marker off").GetComponent<NavWalkable>()->SetEnabled(false);
  AddMarkedBox<NavWalkable>(world_, root, "Collider off").GetComponent<BoxCollider>()->SetEnabled(false);
  world_.CreateObject("Plain box", &root.transform()).AddComponent<BoxCollider>();

  const NavMeshInput input = CollectNavMeshInput(root, root.transform().Position());
  ASSERT_EQ(input.walkable.vertices.size(), 8u) << "one box: the slab";
  ASSERT_EQ(input.walkable.indices.size(), 36u);
  // The slab: 3 x 0.1 x 1 locally, turned a quarter (x along z), scaled by 2, its centre at (1, -0.5, 0) scaled and
  // placed at 2 along x from the root.
  const Bounds slab_bounds = BoundsOfVertices(input.walkable);
  ExpectNear(slab_bounds.Center(), Vec3(2.0f, -1.0f, 0.0f));
  ExpectNear(slab_bounds.Size(), Vec3(2.0f, 0.2f, 6.0f));
  ASSERT_EQ(input.obstacles.vertices.size(), 8u) << "one box: the wall";
  ExpectNear(BoundsOfVertices(input.obstacles).Center(), Vec3(0.0f, 1.0f, 0.0f));
  // Turned faces still face outwards: the top of the slab is wound counter-clockwise seen from above.
  bool top_faces_up = false;
  for (size_t i = 0; i < input.walkable.indices.size(); i += 3) {
    const Vec3 a = input.walkable.vertices[static_cast<size_t>(input.walkable.indices[i])];
    const Vec3 b = input.walkable.vertices[static_cast<size_t>(input.walkable.indices[i + 1])];
    const Vec3 c = input.walkable.vertices[static_cast<size_t>(input.walkable.indices[i + 2])];
    const Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    if (std::min({a.y, b.y, c.y}) > -1.0f) top_faces_up |= normal.y > 0.99f;
  }
  EXPECT_TRUE(top_faces_up);
}

// The level root's data is in the navigation world exactly while the surface is enabled on an active object, at
// the root's position.
TEST_F(NavSurfaceTest, RegistersWhileEnabledAndRemovesByHandle) {
  const Vec3 origin(100.0f, 0.0f, 50.0f);
  GameObject& root = BuildHouse(world_, Layout{.floors = 2, .rooms = 2, .origin = origin});
  NavSurface& surface = *root.GetComponent<NavSurface>();
  EXPECT_FALSE(surface.Instance().IsValid());
  EXPECT_FALSE(OnMesh(origin + InRoom(0, 0.0f)));

  root.SetActive(true);
  ASSERT_NE(surface.Data(), nullptr);
  const NavMeshHandle first = surface.Instance();
  EXPECT_TRUE(first.IsValid());
  struct Probe {
    Vec3 point;
    bool on_mesh;
  };
  const Probe probes[] = {
      {InRoom(0, 0.0f), true},
      {InRoom(1, -1.0f), true},
      {InRoom(1, 1.0f, 1), true},
      {Vec3(kRoomWidth, 0, -1), false},  // inside the inner wall
      {InRoom(0, 0.0f) + Vec3(0, 1.5f, 0), false},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(OnMesh(origin + probe.point), probe.on_mesh) << probe.point.x << ", " << probe.point.y;
  }

  surface.SetEnabled(false);
  EXPECT_FALSE(surface.Instance().IsValid());
  EXPECT_FALSE(OnMesh(origin + InRoom(0, 0.0f)));
  surface.SetEnabled(true);
  EXPECT_TRUE(OnMesh(origin + InRoom(0, 0.0f)));
  EXPECT_NE(surface.Instance(), first) << "each registration has its own handle";

  // The mesh follows the root from one enabling to the next.
  root.SetActive(false);
  EXPECT_FALSE(OnMesh(origin + InRoom(0, 0.0f)));
  const Vec3 moved = origin + Vec3(0.0f, 0.0f, 20.0f);
  root.transform().SetPosition(moved);
  root.SetActive(true);
  EXPECT_TRUE(OnMesh(moved + InRoom(0, 0.0f)));
  EXPECT_FALSE(OnMesh(origin + InRoom(0, 0.0f)));

  world_.Destroy(root);
  world_.StepFrame();
  EXPECT_FALSE(OnMesh(moved + InRoom(0, 0.0f)));
}

// Loading the same level again reuses its first bake; a different key or none bakes anew.
TEST_F(NavSurfaceTest, ReusesTheBakeKeptUnderItsKey) {
  GameObject& first = BuildHouse(world_, Layout{.floors = 1, .rooms = 2, .bake_key = "levels/house.json"});
  first.SetActive(true);
  const std::shared_ptr<const NavMeshData> baked = first.GetComponent<NavSurface>()->Data();
  ASSERT_NE(baked, nullptr);
  world_.DestroyImmediate(first);

  // The same key over a three-room house: the cached two-room bake wins, so nothing was baked.
  const Vec3 elsewhere(0.0f, 0.0f, 30.0f);
  GameObject& again =
      BuildHouse(world_, Layout{.floors = 1, .rooms = 3, .origin = elsewhere, .bake_key = "levels/house.json"});
  again.SetActive(true);
  EXPECT_EQ(again.GetComponent<NavSurface>()->Data(), baked);
  EXPECT_TRUE(OnMesh(elsewhere + InRoom(1, 0.0f)));
  EXPECT_FALSE(OnMesh(elsewhere + InRoom(2, 0.0f))) << "the third room was not baked";

  for (const char* key : {"levels/other.json", ""}) {
    GameObject& other = BuildHouse(world_, Layout{.floors = 1, .rooms = 2, .bake_key = key});
    other.SetActive(true);
    EXPECT_NE(other.GetComponent<NavSurface>()->Data(), baked) << "key \"" << key << "\"";
    world_.DestroyImmediate(other);
  }
}

TEST_F(NavSurfaceTest, UsesPreBakedDataInsteadOfBaking) {
  GameObject& source = BuildHouse(world_, Layout{.floors = 1, .rooms = 2});
  source.SetActive(true);
  const std::shared_ptr<const NavMeshData> data = source.GetComponent<NavSurface>()->Data();
  world_.DestroyImmediate(source);

  // A root with no marked boxes at all: a bake would fail and say so.
  LogCapture log;
  GameObject& level = world_.CreateObject("Level");
  level.SetActive(false);
  NavSurface& surface = level.AddComponent<NavSurface>();
  surface.SetData(data);
  level.SetActive(true);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
  EXPECT_EQ(surface.Data(), data);
  EXPECT_TRUE(OnMesh(InRoom(1, 0.0f)));

  // Replaced while registered: the old data leaves, the new one is in at once.
  const Vec3 offset(0.0f, 0.0f, 30.0f);
  GameObject& shifted = BuildHouse(world_, Layout{.floors = 1, .rooms = 1, .origin = offset});
  shifted.SetActive(true);
  const std::shared_ptr<const NavMeshData> one_room = shifted.GetComponent<NavSurface>()->Data();
  world_.DestroyImmediate(shifted);
  surface.SetData(one_room);
  EXPECT_TRUE(OnMesh(InRoom(0, 0.0f)));
  EXPECT_FALSE(OnMesh(InRoom(1, 0.0f)));
  surface.SetData(nullptr);
  EXPECT_FALSE(surface.Instance().IsValid());
  EXPECT_FALSE(OnMesh(InRoom(0, 0.0f)));
}

TEST_F(NavSurfaceTest, ReportsAFailedBakeAndRegistersNothing) {
  LogCapture log;
  GameObject& level = world_.CreateObject("Empty level");
  level.SetActive(false);
  NavSurface& surface = level.AddComponent<NavSurface>();
  level.SetActive(true);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Empty level: navigation bake: no walkable triangles"});
  EXPECT_EQ(surface.Data(), nullptr);
  EXPECT_FALSE(surface.Instance().IsValid());
}

// A walkable box with nothing to stand on (a zero size or scale, here or above it) is left out with a warning naming
// it; what remains is baked, and a bake left with nothing fails with an error.
TEST_F(NavSurfaceTest, LeavesOutWalkableBoxesWithNoAreaAndNamesThem) {
  struct Case {
    const char* name;
    std::function<void(GameObject& root)> spoil;
    std::vector<std::string> warned;  // object paths
    bool groundFloorWalkable;
  };
  const auto slab = [](GameObject& root, const char* name) -> GameObject& {
    return root.transform().Find(std::string("House/") + name)->gameObject();
  };
  const Case cases[] = {
      {"an upper floor scaled to no width",
       [&](GameObject& root) { slab(root, "Floor1").transform().SetLocalScale(Vec3(0.0f, kSlab, kDepth)); },
       {"Level/House/Floor1"},
       true},
      {"a ground floor whose box has no depth",
       [&](GameObject& root) { slab(root, "Floor0").GetComponent<BoxCollider>()->SetSize(Vec3(1.0f, 1.0f, 0.0f)); },
       {"Level/House/Floor0"},
       false},
      {"a level scaled to nothing",
       [](GameObject& root) { root.transform().SetLocalScale(Vec3(0.0f)); },
       {"Level/House/Floor0", "Level/House/Floor1"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    GameObject& level = BuildHouse(world_, Layout{.floors = 2, .rooms = 1});
    c.spoil(level);
    level.SetActive(true);
    std::vector<std::string> warned;
    for (const std::string& text : log.Texts(LogLevel::Warning)) {
      EXPECT_THAT(text, testing::HasSubstr("has no area to stand on"));
      warned.push_back(text.substr(text.find(": ") + 2, text.find(" is marked") - text.find(": ") - 2));
    }
    EXPECT_EQ(warned, c.warned);
    const bool baked = level.GetComponent<NavSurface>()->Data() != nullptr;
    EXPECT_EQ(baked, c.warned.size() < 2);
    if (!baked) {
      EXPECT_THAT(log.Texts(LogLevel::Error), testing::ElementsAre(testing::HasSubstr("no walkable")));
    }
    EXPECT_EQ(OnMesh(InRoom(0, 0.0f)), c.groundFloorWalkable);
    world_.DestroyImmediate(level);
  }
}

// A walking agent whose level is switched off holds still on its path, and walks on when the level is back.
TEST_F(NavSurfaceTest, AgentsHoldStillWhileTheirLevelIsOff) {
  GameObject& level = BuildHouse(world_, Layout{.floors = 1, .rooms = 2});
  level.SetActive(true);
  NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
  ASSERT_TRUE(agent.SetDestination(InRoom(1, -1.0f)));
  world_.StepFrames(20);
  level.SetActive(false);
  const Vec3 held = agent.transform().Position();
  world_.StepFrames(20);
  EXPECT_EQ(agent.transform().Position(), held);
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
  EXPECT_TRUE(agent.HasPath());
  level.SetActive(true);
  EXPECT_TRUE(world_.StepUntil([&] { return !agent.HasPath(); }, 600));
  EXPECT_LE(glm::distance(agent.transform().Position(), agent.Destination()), 0.1f);
}

}  // namespace
}  // namespace engine
