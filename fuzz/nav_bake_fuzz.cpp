// The navigation bake of a level's tree: any bytes describe a level root and boxes below it (walkable floors and
// obstacles, each with its own position, turn, scale and collider size, zero, huge and not-a-number values among
// them) the way a level file places them. The root's NavSurface bakes them as the game does: the bake either gives
// data or logs one error, a walkable box with no area is left out with a warning naming it, and the baked mesh
// answers path queries between the boxes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_surface_markers.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

// Reads the input as a stream of values; past its end every value is 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  // Mostly a plain number a level would hold (-12.8 ... 12.7, in steps of 0.1), now and then a value at an edge.
  float Number() {
    static constexpr float kEdges[] = {0.0f,
                                       -0.0f,
                                       1e-7f,
                                       0.04f,
                                       1e3f,
                                       -1e3f,
                                       1e6f,
                                       1e30f,
                                       3e38f,
                                       -3e38f,
                                       1e-38f,
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       204.7f,
                                       205.0f,
                                       8191.0f};
    const uint8_t kind = Byte();
    const uint8_t value = Byte();
    if (kind < 240) return (static_cast<float>(value) - 128.0f) * 0.1f;
    return kEdges[kind - 240];
  }
  engine::Vec3 Vector() {
    const float x = Number();
    const float y = Number();
    return {x, y, Number()};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr size_t kMaxBoxes = 24;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  engine::World world;
  engine::LogCapture log;

  engine::GameObject& root = world.CreateObject("Level");
  root.SetActive(false);
  root.transform().SetLocalPosition(in.Vector());
  root.transform().SetLocalScale(in.Vector());
  std::vector<engine::Vec3> tops;
  for (size_t i = 0; i < kMaxBoxes && !in.AtEnd(); ++i) {
    const uint8_t kind = in.Byte();
    engine::GameObject& box = world.CreateObject("Box " + std::to_string(i), &root.transform());
    box.transform().SetLocalPosition(in.Vector());
    box.transform().SetLocalEulerAngles(in.Vector());
    box.transform().SetLocalScale(in.Vector());
    engine::BoxCollider& collider = box.AddComponent<engine::BoxCollider>();
    collider.SetCenter(in.Vector());
    collider.SetSize(in.Vector());
    if (kind & 1) {
      box.AddComponent<engine::NavWalkable>();
      tops.push_back(box.transform().Position());
    } else {
      box.AddComponent<engine::NavObstacle>();
    }
  }
  engine::NavSurface& surface = root.AddComponent<engine::NavSurface>();
  root.SetActive(true);

  const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
  fuzz::Check(surface.Data() ? errors.empty() : errors.size() == 1, "a bake gives data or logs one error");
  for (const std::string& warning : log.Texts(engine::LogLevel::Warning))
    fuzz::Check(
        warning.starts_with("Level: Level/Box ") && warning.find("has no area to stand on") != std::string::npos,
        "a warning names the walkable box it leaves out", warning);
  fuzz::Check(surface.Instance().IsValid() == (surface.Data() != nullptr), "baked data is registered");

  std::vector<glm::vec3> corners;
  for (size_t i = 0; i + 1 < tops.size(); ++i) {
    world.Navigation().FindPath(tops[i], tops[i + 1], corners);
    for (const glm::vec3& corner : corners)
      fuzz::Check(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z),
                  "path corners are finite");
  }
  return 0;
}
