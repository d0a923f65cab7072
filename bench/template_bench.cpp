// Template figures: instantiating a parsed 201-object level template (a house of 10 rooms of 19 furnishings, every
// object with a component, fields of several kinds and a reference), parsing excluded; and parsing it, for scale.
// Each benchmark runs 9 repetitions and reports their median (among the other aggregates). Target: an instantiation
// well under a millisecond.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace {

using engine::Json;

// With the root above them the rooms and furnishings make 1 + 10 * (1 + 19) = 201 objects.
constexpr int kRooms = 10;
constexpr int kFurnishingsPerRoom = 19;

// The names bound here must match the keys HouseFile writes under "fields"; the same holds for
// BenchFurnishing.
class BenchRoom : public engine::Behaviour {
 public:
  template <class B>
  static void Describe(B& b) {
    b.Field("_lightOnEnter", &BenchRoom::lightOnEnter_);
    b.Field("_lamp", &BenchRoom::lamp_);
  }

 private:
  bool lightOnEnter_ = false;
  engine::Ref<engine::GameObject> lamp_;
};

class BenchFurnishing : public engine::Behaviour {
 public:
  template <class B>
  static void Describe(B& b) {
    b.Field("_label", &BenchFurnishing::label_);
    b.Field("_scare", &BenchFurnishing::scare_);
    b.Field("_offset", &BenchFurnishing::offset_);
    b.Field("_tint", &BenchFurnishing::tint_);
    b.Field("_room", &BenchFurnishing::room_);
    b.Field("_steps", &BenchFurnishing::steps_);
  }

 private:
  std::string label_;
  float scare_ = 0;
  engine::Vec3 offset_{0, 0, 0};
  engine::Color tint_;
  // Every furnishing points back at the component of the room that contains it, so instantiation
  // has 190 of these references to resolve besides the 10 lamps.
  engine::Ref<BenchRoom> room_;
  std::vector<int> steps_;
};

// Builds the house as JSON text, so that both benchmarks start from what a file would hold.
// References are written as paths of names from the root, such as "House/Room 3/Item 0", so
// renaming an object here means changing the paths that lead to it.
std::string HouseFile() {
  Json rooms = Json::array();
  for (int r = 0; r < kRooms; ++r) {
    const std::string room = "Room " + std::to_string(r);
    Json furnishings = Json::array();
    for (int f = 0; f < kFurnishingsPerRoom; ++f) {
      const std::string name = "Item " + std::to_string(f);
      // The additional brace level around "type" and "fields" makes "components" an array of one
      // object.
      furnishings.push_back({{"name", name},
                             {"position", {f * 0.5, 0, 0}},
                             {"rotation", {0, f * 10, 0}},
                             {"components",
                              {{{"type", "Bench.Furnishing"},
                                {"fields",
                                 {{"_label", name},
                                  {"_scare", 0.5},
                                  {"_offset", {0, 1, 0}},
                                  {"_tint", {1, 0.5, 0.25}},
                                  {"_room", "House/" + room},
                                  {"_steps", {1, 2, 3}}}}}}}});
    }
    // The lamp is the room's own first child, so kFurnishingsPerRoom must be at least 1 for the
    // path to name an object.
    rooms.push_back(
        {{"name", room},
         {"position", {r * 4, 0, 0}},
         {"components",
          {{{"type", "Bench.Room"}, {"fields", {{"_lightOnEnter", true}, {"_lamp", "House/" + room + "/Item 0"}}}}}},
         {"children", furnishings}});
  }
  return Json{{"root", {{"name", "House"}, {"children", rooms}}}}.dump();
}

// Each benchmark holds its own static Setup: the repetitions of one share it, and a run of both
// registers the two types twice.
struct Setup {
  Setup() {
    engine::Log::SetEcho(false);
    engine::TypeRegistry::Global().Register<BenchRoom>("Bench.Room");
    engine::TypeRegistry::Global().Register<BenchFurnishing>("Bench.Furnishing");
  }
};

void BM_InstantiateHouse(benchmark::State& state) {
  static Setup setup;
  engine::World world;
  // Parsed once before the loop, so the timed part is instantiation alone and all passes copy the
  // same template.
  const auto house = world.Assets().ParseTemplate(HouseFile(), "house.json");
  if (!house) {
    state.SkipWithError(house.Error().Text().c_str());
    return;
  }
  for (auto _ : state) {
    auto root = engine::Instantiate(world, **house);
    benchmark::DoNotOptimize(root);
    // Destruction is kept out of the figure, but it has to happen in every pass: otherwise the
    // world would grow by a house each time and later passes would measure a fuller world.
    state.PauseTiming();
    world.DestroyImmediate(**root);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>((*house)->Objects().size());
}
BENCHMARK(BM_InstantiateHouse)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The text is made before the loop and is not timed. The parsed result goes out of scope at the
// end of each pass, so releasing it counts in the figure.
void BM_ParseHouse(benchmark::State& state) {
  static Setup setup;
  engine::World world;
  const std::string text = HouseFile();
  for (auto _ : state) {
    auto house = world.Assets().ParseTemplate(text, "house.json");
    benchmark::DoNotOptimize(house);
  }
}
BENCHMARK(BM_ParseHouse)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
