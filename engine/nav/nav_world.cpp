#include "engine/nav/nav_world.hpp"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourNode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/nav/nav_agent.hpp"

namespace engine {
namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "points are handed to Detour as packed floats");

struct DetourDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

float* Floats(glm::vec3& v) {
  return &v.x;
}

// One added data set. Detour works in the data's own coordinates; `offset` maps them to the world.
struct DataSet {
  uint32_t id = 0;
  glm::vec3 offset{0.0f};
  glm::vec3 bounds_min{0.0f};  // in data coordinates
  glm::vec3 bounds_max{0.0f};
  std::unique_ptr<dtNavMesh, DetourDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
};

// A point on the mesh, in data coordinates.
struct MeshPoint {
  dtPolyRef polygon = 0;
  glm::vec3 position{0.0f};
};

// The polygon nearest to `local` inside the box of `half_extents` around it, if any.
std::optional<MeshPoint> Nearest(const DataSet& set, const dtQueryFilter& filter, glm::vec3 local,
                                 glm::vec3 half_extents) {
  MeshPoint found;
  if (dtStatusFailed(set.query->findNearestPoly(Floats(local), Floats(half_extents), &filter, &found.polygon,
                                                Floats(found.position))) ||
      found.polygon == 0) {
    return std::nullopt;
  }
  return found;
}

// The nearest mesh point inside the snap box around `point`, over every data set, and the set it lies on.
struct Snapped {
  const DataSet* set = nullptr;
  MeshPoint point;
};
std::optional<Snapped> SnapAcrossSets(const std::vector<DataSet>& sets, const dtQueryFilter& filter, glm::vec3 point) {
  const glm::vec3 snap(NavWorld::kSnapHorizontal, NavWorld::kSnapVertical, NavWorld::kSnapHorizontal);
  std::optional<Snapped> best;
  float best_distance = std::numeric_limits<float>::max();
  for (const DataSet& candidate : sets) {
    const std::optional<MeshPoint> found = Nearest(candidate, filter, point - candidate.offset, snap);
    if (!found) continue;
    const float distance = glm::distance(found->position + candidate.offset, point);
    if (distance < best_distance) {
      best_distance = distance;
      best = Snapped{&candidate, *found};
    }
  }
  return best;
}

// After a search that did not reach its goal: finds the visited (so reachable) polygon passing nearest to `target`,
// writes the corridor from the start polygon to it into `corridor` (its tail cut if it does not fit), sets `nearest`
// to the point of the corridor's last polygon nearest `target` and returns the corridor size.
int CorridorToNearestVisited(const dtNavMeshQuery& query, glm::vec3 target, std::span<dtPolyRef> corridor,
                             glm::vec3& nearest) {
  const dtNodePool& pool = *query.getNodePool();
  const dtNode* best = nullptr;
  float best_distance = std::numeric_limits<float>::max();
  for (int i = 1; i <= pool.getNodeCount(); ++i) {
    const dtNode* node = pool.getNodeAtIdx(static_cast<unsigned>(i));
    glm::vec3 point;
    if (!(node->flags & (DT_NODE_OPEN | DT_NODE_CLOSED)) ||
        dtStatusFailed(query.closestPointOnPoly(node->id, Floats(target), Floats(point), nullptr))) {
      continue;
    }
    const float distance = glm::distance(point, target);
    if (distance < best_distance) {
      best_distance = distance;
      best = node;
    }
  }
  // The start node is always visited, so `best` is set. Walk its parents back to the start.
  int length = 0;
  for (const dtNode* node = best; node; node = pool.getNodeAtIdx(node->pidx)) ++length;
  int index = length;
  for (const dtNode* node = best; node; node = pool.getNodeAtIdx(node->pidx)) {
    if (--index < static_cast<int>(corridor.size())) corridor[static_cast<size_t>(index)] = node->id;
  }
  const int size = std::min(length, static_cast<int>(corridor.size()));
  query.closestPointOnPoly(corridor[static_cast<size_t>(size - 1)], Floats(target), Floats(nearest), nullptr);
  return size;
}

}  // namespace

struct NavWorld::State {
  std::vector<DataSet> data_sets;
  uint32_t last_id = 0;
  dtQueryFilter filter;
  std::array<dtPolyRef, kMaxPathPolygons> corridor{};
  std::array<glm::vec3, kMaxPathCorners> straight{};
  std::vector<NavAgent*> agents;  // enabled agents, in the order they were enabled
  NavBakeCache bakes;
};

NavWorld::NavWorld() : state_(std::make_unique<State>()) {}
NavWorld::~NavWorld() = default;

NavMeshHandle NavWorld::Add(const NavMeshData& data, glm::vec3 offset) {
  const std::span<const unsigned char> tile = data.DetourTile();
  if (tile.size() < sizeof(dtMeshHeader)) {
    Log::Error("navigation data not added: not a Detour tile");
    return {};
  }
  DataSet set;
  set.mesh.reset(dtAllocNavMesh());
  set.query.reset(dtAllocNavMeshQuery());
  // Detour writes its links into the tile bytes, so each added set gets its own copy, then owned by its mesh.
  auto* bytes = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
  if (!set.mesh || !set.query || !bytes) {
    dtFree(bytes);
    Log::Error("navigation data not added: out of memory");
    return {};
  }
  std::memcpy(bytes, tile.data(), tile.size());
  const dtStatus status = set.mesh->init(bytes, static_cast<int>(tile.size()), DT_TILE_FREE_DATA);
  if (dtStatusFailed(status)) {
    dtFree(bytes);  // a failed init leaves the bytes with us
    Log::Error(dtStatusDetail(status, DT_WRONG_VERSION) ? "navigation data not added: made by another Detour version"
                                                        : "navigation data not added: not a Detour tile");
    return {};
  }
  if (dtStatusFailed(set.query->init(set.mesh.get(), kMaxSearchNodes))) {
    Log::Error("navigation data not added: out of memory");
    return {};
  }
  const dtMeshHeader* header = std::as_const(*set.mesh).getTile(0)->header;
  set.bounds_min = glm::vec3(header->bmin[0], header->bmin[1], header->bmin[2]);
  set.bounds_max = glm::vec3(header->bmax[0], header->bmax[1], header->bmax[2]);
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
    const std::optional<MeshPoint> found = Nearest(set, state_->filter, point - set.offset, glm::vec3(max_distance));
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
  const std::optional<Snapped> snapped_start = SnapAcrossSets(state_->data_sets, state_->filter, start);
  if (!snapped_start) return NavPathStatus::Failed;
  const DataSet* set = snapped_start->set;
  MeshPoint from = snapped_start->point;

  // An end off the mesh is replaced by the nearest point anywhere on this data set: the search box grows to
  // cover all of it. The path then heads for that point and stops where it can get no closer.
  const glm::vec3 local_end = end - set->offset;
  std::optional<MeshPoint> to = Nearest(*set, state_->filter, local_end, snap);
  const bool end_on_mesh = to.has_value();
  if (!end_on_mesh) {
    const glm::vec3 reach = glm::max(glm::abs(local_end - set->bounds_min), glm::abs(local_end - set->bounds_max));
    to = Nearest(*set, state_->filter, local_end, reach);
    if (!to) return NavPathStatus::Failed;
  }

  // Polygon corridor, then the corners of the shortest line through it.
  dtPolyRef* corridor = state_->corridor.data();
  int corridor_size = 0;
  if (dtStatusFailed(set->query->findPath(from.polygon, to->polygon, Floats(from.position), Floats(to->position),
                                          &state_->filter, corridor, &corridor_size, kMaxPathPolygons)) ||
      corridor_size == 0) {
    return NavPathStatus::Failed;
  }
  // Detour's own fallback for a corridor that stops short ends at the polygon whose entry point was nearest the
  // goal, which can miss the nearest point; the search's visited polygons give the true one.
  const bool reached = corridor[corridor_size - 1] == to->polygon;
  glm::vec3 goal = to->position;
  if (!reached) corridor_size = CorridorToNearestVisited(*set->query, local_end, state_->corridor, goal);

  int corner_count = 0;
  const dtStatus straight =
      set->query->findStraightPath(Floats(from.position), Floats(goal), corridor, corridor_size,
                                   Floats(state_->straight[0]), nullptr, nullptr, &corner_count, kMaxPathCorners);
  if (dtStatusFailed(straight) || corner_count == 0) return NavPathStatus::Failed;
  for (int i = 0; i < corner_count; ++i) corners.push_back(state_->straight[static_cast<size_t>(i)] + set->offset);

  const bool cut_short = dtStatusDetail(straight, DT_BUFFER_TOO_SMALL);
  return end_on_mesh && reached && !cut_short ? NavPathStatus::Complete : NavPathStatus::Partial;
}

std::optional<glm::vec3> NavWorld::SnapToMesh(glm::vec3 point) const {
  const std::optional<Snapped> snapped = SnapAcrossSets(state_->data_sets, state_->filter, point);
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
