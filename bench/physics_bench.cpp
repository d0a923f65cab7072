// Physics figures: one contact step in a house-sized scene of 200 colliders (20 of them trigger volumes, 10 moving
// bodies), and 1,000 ray casts through the same scene. Each benchmark runs 9 repetitions and reports their median
// (among the other aggregates). The step also reports the heap allocations it made per step once warmed up
// (target: none).

#include <benchmark/benchmark.h>

#include "tests/support/allocation_counter.hpp"

#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/testing/stepping_world.hpp"

namespace {

using engine::Behaviour;
using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Ray;
using engine::SphereCollider;
using engine::SteppingWorld;
using engine::Vec3;

constexpr int kColliders = 200;
constexpr int kTriggers = 20;
constexpr int kBodies = 10;
constexpr int kRays = 1000;
// The scene spans a two-storey house front: x in [0, 40), y in [0, 6), z in [-2, 2).
constexpr float kWidth = 40.0f;
constexpr float kHeight = 6.0f;

// Counts messages, as a relay with a subscriber would do some work per message.
class Listener : public Behaviour {
 public:
  void OnTriggerEnter(Collider&) override { ++messages; }
  void OnTriggerStay(Collider&) override { ++messages; }
  void OnTriggerExit(Collider&) override { ++messages; }
  long messages = 0;
};

struct Scene {
  SteppingWorld world;
  std::vector<GameObject*> bodies;
};

// Rooms as trigger volumes, furniture and walls as solid boxes and spheres (some turned), and bodies that walk
// through the rooms.
void Build(Scene& scene) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0.0f, kWidth);
  std::uniform_real_distribution<float> y(0.0f, kHeight);
  std::uniform_real_distribution<float> z(-2.0f, 2.0f);
  std::uniform_real_distribution<float> size(0.3f, 1.5f);
  std::uniform_real_distribution<float> angle(0.0f, 90.0f);
  engine::World& world = scene.world;
  for (int i = 0; i < kTriggers; ++i) {
    GameObject& room = world.CreateObject("room");
    room.SetLayer(engine::LayerTable::kIgnoreRaycast);
    room.transform().SetPosition({(static_cast<float>(i % 10) + 0.5f) * 4.0f, i < 10 ? 1.5f : 4.5f, 0.0f});
    auto& box = room.AddComponent<BoxCollider>();
    box.SetSize({4.0f, 3.0f, 4.0f});
    box.SetIsTrigger(true);
    room.AddComponent<Listener>();
  }
  for (int i = 0; i < kBodies; ++i) {
    GameObject& body = world.CreateObject("body");
    body.transform().SetPosition({x(random), i % 2 ? 1.0f : 4.0f, 0.0f});
    body.AddComponent<SphereCollider>().SetRadius(0.3f);
    body.AddComponent<engine::Rigidbody>();
    body.AddComponent<Listener>();
    scene.bodies.push_back(&body);
  }
  for (int i = kTriggers + kBodies; i < kColliders; ++i) {
    GameObject& thing = world.CreateObject("thing");
    thing.transform().SetPosition({x(random), y(random), z(random)});
    if (i % 3 == 0) {
      thing.AddComponent<SphereCollider>().SetRadius(size(random) * 0.5f);
    } else {
      thing.transform().SetEulerAngles({0.0f, angle(random), 0.0f});
      thing.AddComponent<BoxCollider>().SetSize({size(random), size(random), size(random)});
    }
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Scene scene;
  Build(scene);
  engine::PhysicsWorld& physics = scene.world.Physics();
  float t = 0.0f;
  auto move = [&] {
    t += 1.0f / 60.0f;
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
      Vec3 p = scene.bodies[i]->transform().Position();
      p.x = std::fmod(p.x + 0.05f * static_cast<float>(i + 1), kWidth);
      scene.bodies[i]->transform().SetPosition(p);
    }
  };
  for (int i = 0; i < 120; ++i) {  // warm up: buffers grow to their steady size
    move();
    physics.Step();
  }
  long steps = 0;
  const long allocationsBefore = testing_support::AllocationsSoFar();
  for (auto _ : state) {
    state.PauseTiming();
    move();
    state.ResumeTiming();
    physics.Step();
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(testing_support::AllocationsSoFar() - allocationsBefore) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_ThousandRaycasts(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Scene scene;
  Build(scene);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> x(0.0f, kWidth);
  std::uniform_real_distribution<float> y(0.0f, kHeight);
  // Taps: rays from a camera in front of the house towards random points on its front.
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    const Vec3 camera{kWidth / 2.0f, kHeight / 2.0f, -20.0f};
    rays.push_back(Ray{camera, glm::normalize(Vec3(x(random), y(random), 0.0f) - camera)});
  }
  const engine::PhysicsWorld& physics = scene.world.Physics();
  long hits = 0;
  for (auto _ : state) {
    for (const Ray& ray : rays)
      if (physics.Raycast(ray, 1000.0f)) ++hits;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hit_share"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations()) / static_cast<double>(kRays);
}
BENCHMARK(BM_ThousandRaycasts)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
