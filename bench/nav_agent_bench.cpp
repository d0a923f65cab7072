// Navigation agent figures: one frame of 100 agents walking a two-floor house of 12 rooms, each given a new random
// room on its floor when it arrives (that path query is part of the frame, as it is in the game). Reports the median
// of 9 repetitions. Target: well under 1 ms per frame, a small share of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/testing/stepping_world.hpp"

namespace {

using engine::AppendBox;
using engine::NavAgent;
using engine::Vec3;

constexpr int kFloors = 2;
constexpr int kRoomsPerFloor = 6;
constexpr float kRoomWidth = 4.0f;
constexpr float kDepth = 3.0f;
constexpr float kFloorSpacing = 3.0f;
constexpr float kSlab = 0.2f;
constexpr float kWall = 0.2f;
constexpr float kDoorWidth = 1.2f;
constexpr int kAgents = 100;

// Floors as slabs, walls between rooms and at both ends; each inner wall has a doorway, alternately at the back
// and the front so that walks along a floor zig-zag.
engine::NavMeshInput House() {
  engine::NavMeshInput input;
  const float width = kRoomWidth * kRoomsPerFloor;
  const float wall_height = kFloorSpacing - kSlab;
  for (int floor = 0; floor < kFloors; ++floor) {
    const float y = kFloorSpacing * static_cast<float>(floor);
    AppendBox(input.walkable, Vec3(width / 2.0f, y - kSlab / 2.0f, 0.0f), Vec3(width, kSlab, kDepth));
    const Vec3 wall_centre(0.0f, y + wall_height / 2.0f, 0.0f);
    for (int i = 0; i <= kRoomsPerFloor; ++i) {
      const float x = kRoomWidth * static_cast<float>(i);
      if (i == 0 || i == kRoomsPerFloor) {
        AppendBox(input.obstacles, wall_centre + Vec3(x, 0.0f, 0.0f), Vec3(kWall, wall_height, kDepth));
        continue;
      }
      const float solid = kDepth - kDoorWidth;
      const float side = (i % 2) ? 1.0f : -1.0f;
      AppendBox(input.obstacles, wall_centre + Vec3(x, 0.0f, -side * (kDepth - solid) / 2.0f),
                Vec3(kWall, wall_height, solid));
    }
  }
  return input;
}

Vec3 RandomPointIn(int floor, std::mt19937& random) {
  std::uniform_int_distribution<int> room(0, kRoomsPerFloor - 1);
  std::uniform_real_distribution<float> along(0.6f, kRoomWidth - 0.6f);
  std::uniform_real_distribution<float> across(-kDepth / 2.0f + 0.5f, kDepth / 2.0f - 0.5f);
  return Vec3(kRoomWidth * static_cast<float>(room(random)) + along(random), kFloorSpacing * static_cast<float>(floor),
              across(random));
}

void BM_TickHundredAgents(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const engine::NavMeshBuildResult baked = engine::BuildNavMesh(House());
  if (!baked.data) {
    state.SkipWithError(baked.error.c_str());
    return;
  }
  engine::SteppingWorld world;
  engine::NavWorld& navigation = world.Navigation();
  navigation.Add(*baked.data);

  std::mt19937 random(7);
  struct Walker {
    NavAgent* agent;
    int floor;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < kAgents; ++i) {
    const int floor = i % kFloors;
    engine::GameObject& object = world.CreateObject("Agent");
    object.transform().SetPosition(RandomPointIn(floor, random));
    walkers.push_back({&object.AddComponent<NavAgent>(), floor});
  }

  long new_paths = 0;
  for (auto _ : state) {
    navigation.TickAgents(engine::SteppingWorld::kFrameTime);
    for (const Walker& walker : walkers) {
      if (walker.agent->HasPath()) continue;
      walker.agent->SetDestination(RandomPointIn(walker.floor, random));
      ++new_paths;
    }
  }
  state.counters["new_paths_per_frame"] = static_cast<double>(new_paths) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TickHundredAgents)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
