// Engine core figures: one frame of a world running 1,000 behaviours, 1,000 tweens and 1,000 waiting tasks (with the
// heap allocations such a frame makes once everything is running; target none), and raising an event with 10
// subscribers. Each benchmark runs 9 repetitions and reports their median among the aggregates.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

using engine::SteppingWorld;

// A behaviour with a little per-frame work, as gameplay components have.
class Bobbing : public engine::Behaviour {
 protected:
  void Update() override {
    phase_ += world().Time().DeltaTime();
    engine::Vec3 p = transform().LocalPosition();
    p.y = std::sin(phase_);
    transform().SetLocalPosition(p);
  }
  void LateUpdate() override { ++lateUpdates_; }

 private:
  float phase_ = 0;
  long lateUpdates_ = 0;
};

engine::Task WaitForever() {
  for (;;) co_yield engine::WaitSeconds{3600};
}

void BM_FrameWithThousandsRunning(benchmark::State& state) {
  engine::Log::SetEcho(false);
  SteppingWorld world;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& object = world.CreateObject("thing");
    object.AddComponent<Bobbing>();
    engine::Transform& t = object.transform();
    // Endless back-and-forth moves keep a thousand tweens running for the whole benchmark.
    world.Tweens()
        .CreateSequence({.loops = -1})
        .Append(world.Tweens().LocalMove(t, {static_cast<float>(i % 40), 0, 1}, 1.0f))
        .Append(world.Tweens().LocalMove(t, {static_cast<float>(i % 40), 0, 0}, 1.0f));
    world.Tasks().Start(WaitForever());
  }
  world.StepFrames(120);  // warm up: pools and buffers at their working size

  const long before = testing_support::AllocationsSoFar();
  long frames = 0;
  for (auto _ : state) {
    world.StepFrame();
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(testing_support::AllocationsSoFar() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithThousandsRunning)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

struct Counter {
  long hits = 0;
  void Hit(int value) { hits += value; }
};

void BM_RaiseEventWithTenSubscribers(benchmark::State& state) {
  Counter counters[10];
  engine::Event<int> event;
  for (Counter& c : counters) event.Subscribe(&c, &Counter::Hit);
  for (auto _ : state) {
    event.Raise(1);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(counters[0].hits);
}
BENCHMARK(BM_RaiseEventWithTenSubscribers)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
