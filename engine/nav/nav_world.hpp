#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/nav_bake_cache.hpp"
#include "engine/nav/nav_mesh_data.hpp"

namespace engine {

class NavAgent;

// Names one data set added to a NavWorld. The default handle names nothing; ids are never reused.
struct NavMeshHandle {
  uint32_t id = 0;
  bool IsValid() const { return id != 0; }
  friend bool operator==(NavMeshHandle, NavMeshHandle) = default;
};

enum class NavPathStatus {
  Complete,  // the path ends at the destination (snapped onto the mesh)
  Partial,   // the destination is off the mesh or unreachable: the path ends at the reachable point nearest to it
  Failed,    // no path: no data, the start is not on (or near) any mesh, or either point is not finite
};

// The navigation world: the baked data sets in play and the queries agents make over all of them.
// Data sets are not connected to each other; a path always stays inside the data set its start lies on.
// It also moves the agents walking on them (see NavAgent). Not thread-safe. All points are world positions in world
// units.
class NavWorld {
 public:
  // A start or destination this close to a mesh counts as on it and is snapped onto it: half extents of the
  // search box, world units [x and z: 0.5, y: 1.0].
  static constexpr float kSnapHorizontal = 0.5f;
  static constexpr float kSnapVertical = 1.0f;
  // Limits of one path [Limit]: polygons crossed (a longer corridor is cut short and reported Partial) and
  // corners returned (a path with more is cut short and reported Partial).
  static constexpr int kMaxPathPolygons = 256;
  static constexpr int kMaxPathCorners = 64;
  // Polygons each data set's search may visit per path [Limit]: a farther goal is treated as out of reach.
  static constexpr int kMaxSearchNodes = 2048;

  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // Adds a copy of `data`, moved by `offset` (the data need not outlive this call; the same data may be added
  // several times at different offsets). Returns an invalid handle, and logs an error saying why, if the bytes are
  // not well-formed navigation data (see DecodeNavMesh) or the offset is not finite.
  NavMeshHandle Add(const NavMeshData& data, glm::vec3 offset = glm::vec3(0.0f));
  // Removes a data set. Unknown, already removed and invalid handles are ignored.
  void Remove(NavMeshHandle handle);

  // The point on any mesh nearest to `point`, if one lies within `max_distance` [Limit: >= 0] of it. This is also
  // how an agent that drifted stays on the mesh.
  std::optional<glm::vec3> SamplePosition(glm::vec3 point, float max_distance) const;
  // True when a mesh passes within `tolerance` [Limit: >= 0] of `point`.
  bool IsOnMesh(glm::vec3 point, float tolerance) const { return SamplePosition(point, tolerance).has_value(); }

  // Finds a walking path from `start` to `end` and writes its corners into `corners` (cleared first): the start
  // snapped onto the mesh, each turn, and the end point last. Both points are snapped within the kSnap* box; an end
  // outside it counts as off the mesh. `corners` is reserved to kMaxPathCorners, so queries that reuse one vector
  // do not allocate.
  NavPathStatus FindPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& corners);

  // The point FindPath would snap `point` to: the nearest mesh point inside the kSnap* box around it, over every
  // data set; none when no mesh passes through that box. This is what "on the mesh" means for agents.
  std::optional<glm::vec3> SnapToMesh(glm::vec3 point) const;

  // Moves every enabled agent by one frame of `dt` scaled seconds [Limit: >= 0], in the order the agents were
  // enabled. The world calls this once per frame; agents run no callbacks while they move.
  void TickAgents(float dt);

  // Bakes kept by key for the levels of this world (see NavSurface), so a level loaded again is not baked again.
  NavBakeCache& Bakes();

 private:
  friend class NavAgent;
  // An agent is ticked from its OnEnable to its OnDisable, which always runs before it is destroyed.
  void AddAgent(NavAgent& agent);
  void RemoveAgent(NavAgent& agent);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
