// Navigation agent figures: one frame of 100 agents walking a two-floor house of 12 rooms, each given a new random
// room on its floor when it arrives (that path query is part of the frame, as it is in the game). Reports the median
// of 9 repetitions. Target: well under 1 ms per frame, a small share of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/nav_house.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/testing/stepping_world.hpp"

namespace {

using engine::AppendBox;
using engine::NavAgent;
using engine::Vec3;

using namespace nav_bench;

constexpr int kAgents = 100;

Vec3 RandomPointInAnyRoom(int floor, std::mt19937& random) {
  std::uniform_int_distribution<int> room(0, kRoomsPerFloor - 1);
  return RandomPointIn(floor, room(random), random);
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
    object.transform().SetPosition(RandomPointInAnyRoom(floor, random));
    walkers.push_back({&object.AddComponent<NavAgent>(), floor});
  }

  long new_paths = 0;
  for (auto _ : state) {
    navigation.TickAgents(engine::SteppingWorld::kFrameTime);
    for (const Walker& walker : walkers) {
      if (walker.agent->HasPath()) continue;
      walker.agent->SetDestination(RandomPointInAnyRoom(walker.floor, random));
      ++new_paths;
    }
  }
  state.counters["new_paths_per_frame"] = static_cast<double>(new_paths) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TickHundredAgents)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
