// Navigation data as bytes from anywhere (a cache file, the network): NavWorld::Add either takes them or logs one
// error and adds nothing. Taken data answers every query with finite points: snapping and sampling around its
// bounds and paths between them, and a path's corners never number more than NavWorld::kMaxPathCorners.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh_data.hpp"
#include "engine/nav/nav_mesh_format.hpp"
#include "engine/nav/nav_world.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

bool Finite(glm::vec3 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::LogCapture log;
  engine::NavWorld world;
  const engine::NavMeshData mesh(std::vector<unsigned char>(data, data + size));
  const engine::NavMeshHandle handle = world.Add(mesh);
  const size_t errors = log.Texts(engine::LogLevel::Error).size();
  fuzz::Check(handle.IsValid() ? errors == 0 : errors == 1, "data is added or one error says why not");
  if (!handle.IsValid()) return 0;

  engine::NavMeshLayout layout;
  fuzz::Check(engine::DecodeNavMesh(mesh.Bytes(), layout).empty(), "added data decodes");
  // Points at the corners and the centre of the bounds, and a little outside them.
  const glm::vec3 low = layout.bounds_min;
  const glm::vec3 high = layout.bounds_max;
  const std::vector<glm::vec3> points = {low,
                                         high,
                                         (low + high) * 0.5f,
                                         glm::vec3(low.x, high.y, high.z),
                                         glm::vec3(high.x, low.y, low.z),
                                         low - glm::vec3(0.3f),
                                         high + glm::vec3(0.3f)};
  std::vector<glm::vec3> corners;
  for (const glm::vec3& from : points) {
    if (const auto snapped = world.SnapToMesh(from)) fuzz::Check(Finite(*snapped), "snapped points are finite");
    if (const auto sampled = world.SamplePosition(from, 2.0f)) fuzz::Check(Finite(*sampled), "samples are finite");
    for (const glm::vec3& to : points) {
      const engine::NavPathStatus status = world.FindPath(from, to, corners);
      fuzz::Check(status == engine::NavPathStatus::Failed || !corners.empty(), "a path has corners");
      fuzz::Check(corners.size() <= engine::NavWorld::kMaxPathCorners, "a path has at most the most corners");
      for (const glm::vec3& corner : corners) fuzz::Check(Finite(corner), "path corners are finite");
    }
  }
  return 0;
}
