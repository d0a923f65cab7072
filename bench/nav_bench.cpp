// Navigation figures: baking a two-floor house of 12 rooms (and 1 to 16 copies of it), and path queries between
// random rooms in it. Each benchmark runs 9 repetitions (the copies 5) and reports their median (among the other
// aggregates). Targets: a bake under 10 ms, a path query under 20 us, no allocation per query.

#include <benchmark/benchmark.h>

#include "tests/support/allocation_counter.hpp"

#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench/nav_house.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_world.hpp"

namespace {

using engine::AppendBox;
using engine::NavMeshInput;

using namespace nav_bench;

constexpr int kQueries = 1000;

// Bakes `input` once per iteration; a failed bake stops the benchmark with its error.
void BakeEachIteration(benchmark::State& state, const NavMeshInput& input) {
  for (auto _ : state) {
    engine::NavMeshBuildResult result = engine::BuildNavMesh(input);
    if (!result.data) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_BakeTwoFloorHouse(benchmark::State& state) {
  BakeEachIteration(state, House());
}
BENCHMARK(BM_BakeTwoFloorHouse)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// How the bake grows with the floor: 1 to 16 copies of the house side by side. Bake time should grow no faster than
// the area.
void BM_BakeHouseCopies(benchmark::State& state) {
  BakeEachIteration(state, Houses(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BakeHouseCopies)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 1,000 queries per iteration. `same_floor` keeps both ends on one floor (what a walking person asks for);
// otherwise rooms are drawn from both floors, so about half the queries are unreachable and come back partial.
void FindPaths(benchmark::State& state, bool same_floor) {
  const engine::NavMeshBuildResult baked = engine::BuildNavMesh(House());
  if (!baked.data) {
    state.SkipWithError(baked.error.c_str());
    return;
  }
  engine::NavWorld world;
  world.Add(*baked.data);

  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick_floor(0, kFloors - 1);
  std::uniform_int_distribution<int> pick_room(0, kRoomsPerFloor - 1);
  std::vector<std::pair<glm::vec3, glm::vec3>> trips;
  for (int i = 0; i < kQueries; ++i) {
    const int floor = pick_floor(random);
    const glm::vec3 from = RandomPointIn(floor, pick_room(random), random);
    trips.emplace_back(from, RandomPointIn(same_floor ? floor : pick_floor(random), pick_room(random), random));
  }

  std::vector<glm::vec3> corners;
  long complete = 0;
  long corner_total = 0;
  for (const auto& [from, to] : trips) world.FindPath(from, to, corners);  // warm up the buffers
  long allocations = 0;
  for (auto _ : state) {
    const long allocations_before = testing_support::AllocationsSoFar();
    for (const auto& [from, to] : trips) {
      complete += world.FindPath(from, to, corners) == engine::NavPathStatus::Complete;
      corner_total += static_cast<long>(corners.size());
    }
    allocations += testing_support::AllocationsSoFar() - allocations_before;
    benchmark::ClobberMemory();
  }
  const double queries = static_cast<double>(state.iterations()) * kQueries;
  state.counters["per_query"] =
      benchmark::Counter(kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_query"] = static_cast<double>(allocations) / queries;
  state.counters["complete_share"] = static_cast<double>(complete) / queries;
  state.counters["corners"] = static_cast<double>(corner_total) / queries;
}

void BM_FindPathSameFloor(benchmark::State& state) {
  FindPaths(state, true);
}
void BM_FindPathAnyRooms(benchmark::State& state) {
  FindPaths(state, false);
}
BENCHMARK(BM_FindPathSameFloor)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindPathAnyRooms)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
