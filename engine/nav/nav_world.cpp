#include "engine/nav/nav_world.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_mesh_format.hpp"
#include "engine/nav/nav_mesh_query.hpp"

namespace engine {
namespace {

// One added data set. Its queries work in the data's own coordinates; `offset` maps them to the world.
struct DataSet {
  uint32_t id = 0;
  glm::vec3 offset{0.0f};
  std::unique_ptr<NavMeshQuery> query;
};

using MeshPoint = NavMeshQuery::MeshPoint;

// The nearest mesh point inside the snap box around `point`, over every data set, and the set it lies on.
struct Snapped {
  DataSet* set = nullptr;
  MeshPoint point;
};
std::optional<Snapped> SnapAcrossSets(std::vector<DataSet>& sets, glm::vec3 point) {
  const glm::vec3 snap(NavWorld::kSnapHorizontal, NavWorld::kSnapVertical, NavWorld::kSnapHorizontal);
  std::optional<Snapped> best;
  float best_distance = std::numeric_limits<float>::max();
  for (DataSet& candidate : sets) {
    const std::optional<MeshPoint> found = candidate.query->Nearest(point - candidate.offset, snap);
    if (!found) continue;
    const float distance = glm::distance(found->position + candidate.offset, point);
    if (distance < best_distance) {
      best_distance = distance;
      best = Snapped{&candidate, *found};
    }
  }
  return best;
}

}  // namespace

struct NavWorld::State {
  std::vector<DataSet> data_sets;
  uint32_t last_id = 0;
  std::array<glm::vec3, kMaxPathCorners> straight{};
  std::vector<NavAgent*> agents;  // enabled agents, in the order they were enabled
  NavBakeCache bakes;
};

NavWorld::NavWorld() : state_(std::make_unique<State>()) {}
NavWorld::~NavWorld() = default;

NavMeshHandle NavWorld::Add(const NavMeshData& data, glm::vec3 offset) {
  NavMeshLayout layout;
  const std::string problem = DecodeNavMesh(data.Bytes(), layout);
  if (!problem.empty()) {
    Log::Error("navigation data not added: " + problem);
    return {};
  }
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) {
    Log::Error("navigation data not added: its offset is not finite");
    return {};
  }
  DataSet set;
  set.query = std::make_unique<NavMeshQuery>(std::move(layout), kMaxSearchNodes);
  set.offset = offset;
  set.id = ++state_->last_id;
  state_->data_sets.push_back(std::move(set));
  return NavMeshHandle{state_->last_id};
}

void NavWorld::Remove(NavMeshHandle handle) {
  std::erase_if(state_->data_sets, [handle](const DataSet& set) { return set.id == handle.id; });
}

std::optional<glm::vec3> NavWorld::SamplePosition(glm::vec3 point, float max_distance) const {
  std::optional<glm::vec3> best;
  float best_distance = max_distance;
  for (const DataSet& set : state_->data_sets) {
    const std::optional<MeshPoint> found = set.query->Nearest(point - set.offset, glm::vec3(max_distance));
    if (!found) continue;
    const glm::vec3 world = found->position + set.offset;
    // The search box reaches into its corners; only a point within the sphere counts.
    const float distance = glm::distance(world, point);
    if (distance <= best_distance) {
      best_distance = distance;
      best = world;
    }
  }
  return best;
}

NavPathStatus NavWorld::FindPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& corners) {
  corners.clear();
  corners.reserve(kMaxPathCorners);
  const glm::vec3 snap(kSnapHorizontal, kSnapVertical, kSnapHorizontal);

  // The start picks the data set: the nearest mesh around it.
  const std::optional<Snapped> snapped_start = SnapAcrossSets(state_->data_sets, start);
  if (!snapped_start) return NavPathStatus::Failed;
  DataSet& set = *snapped_start->set;
  NavMeshQuery& query = *set.query;
  const MeshPoint from = snapped_start->point;

  // An end off the mesh is replaced by the nearest point anywhere on this data set. The path then heads for that
  // point and stops where it can get no closer.
  if (!std::isfinite(end.x) || !std::isfinite(end.y) || !std::isfinite(end.z)) return NavPathStatus::Failed;
  const glm::vec3 local_end = end - set.offset;
  std::optional<MeshPoint> to = query.Nearest(local_end, snap);
  const bool end_on_mesh = to.has_value();
  if (!end_on_mesh) to = query.NearestAnywhere(local_end);

  const NavMeshQuery::Corridor corridor = query.FindCorridor(from, *to, local_end, kMaxPathPolygons);
  bool cut_short = false;
  const size_t count = query.StraightPath(from.position, state_->straight, cut_short);
  if (count == 0) return NavPathStatus::Failed;
  for (size_t i = 0; i < count; ++i) corners.push_back(state_->straight[i] + set.offset);
  return end_on_mesh && corridor.reached && !cut_short ? NavPathStatus::Complete : NavPathStatus::Partial;
}

std::optional<glm::vec3> NavWorld::SnapToMesh(glm::vec3 point) const {
  const std::optional<Snapped> snapped = SnapAcrossSets(state_->data_sets, point);
  if (!snapped) return std::nullopt;
  return snapped->point.position + snapped->set->offset;
}

void NavWorld::TickAgents(float dt) {
  for (NavAgent* agent : state_->agents) agent->Tick(dt, *this);
}

NavBakeCache& NavWorld::Bakes() {
  return state_->bakes;
}

void NavWorld::AddAgent(NavAgent& agent) {
  state_->agents.push_back(&agent);
}

void NavWorld::RemoveAgent(NavAgent& agent) {
  std::erase(state_->agents, &agent);
}

}  // namespace engine
