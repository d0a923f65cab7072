#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/nav/nav_mesh_format.hpp"

namespace engine {

// The queries over one navigation mesh, in its own coordinates: nearest points, the polygon corridor of a path
// (A* over the polygons, entering each at the middle of its portal) and the corners of the shortest line through
// that corridor (string pulling through the portals). Everything a query needs is allocated here, up front.
class NavMeshQuery {
 public:
  struct MeshPoint {
    uint32_t polygon = 0;
    glm::vec3 position{0.0f};
  };

  // `layout` must have passed DecodeNavMesh. A search visits at most `max_search_nodes` polygons [Limit: >= 1].
  NavMeshQuery(NavMeshLayout layout, int max_search_nodes);

  // The point of any polygon nearest to `point` among those passing through the box of `half_extents` around it;
  // none for a point that is not finite.
  std::optional<MeshPoint> Nearest(glm::vec3 point, glm::vec3 half_extents) const;
  // The point of any polygon nearest to `point` [Limit: finite].
  MeshPoint NearestAnywhere(glm::vec3 point) const;

  struct Corridor {
    std::span<const uint32_t> polygons;  // from the start's polygon on
    glm::vec3 goal{0.0f};                // where the corridor's path ends
    bool reached = false;                // whether it ends at `to`, whole
  };
  // The corridor from `from` to `to`, at most `max_polygons` long [Limit: >= 1]. When `to` cannot be reached
  // (another region, or too far for the search or the length), the corridor leads instead to the visited polygon
  // nearest to `target`, cut after `max_polygons`, and ends at its point nearest `target`. Valid until the next call.
  Corridor FindCorridor(const MeshPoint& from, const MeshPoint& to, glm::vec3 target, size_t max_polygons);

  // Writes the corners of the shortest line from `start` through the last corridor to its goal into `corners`
  // (start first, goal last, each corner once), at most `corners.size()` of them. Returns how many were written,
  // and sets `cut_short` when there were more.
  size_t StraightPath(glm::vec3 start, std::span<glm::vec3> corners, bool& cut_short) const;

 private:
  struct Node {
    float cost = 0.0f;         // along the best way found from the start
    float total = 0.0f;        // cost plus the estimate to the goal
    glm::vec3 position{0.0f};  // where the best way enters the polygon
    int32_t parent = -1;
    uint32_t via_link = 0;  // the parent's link the best way takes
    uint32_t search = 0;    // the search that last touched the node
    bool closed = false;
    int32_t heap_index = -1;
  };

  glm::vec3 ClosestOn(uint32_t polygon, glm::vec3 point) const;
  // Buckets of the index covering [low, high] along x and z, clamped to the grid.
  void BucketRange(glm::vec2 low, glm::vec2 high, int& x0, int& z0, int& x1, int& z1) const;
  void Push(int32_t node);
  int32_t Pop();
  void SiftUp(size_t at);
  void SiftDown(size_t at);

  NavMeshLayout layout_;
  size_t max_search_nodes_;
  // A grid of buckets over the bounds listing the polygons that touch each one, for the nearest-point queries.
  glm::vec2 bucket_origin_{0.0f};
  glm::vec2 bucket_size_{1.0f};
  int buckets_x_ = 1;
  int buckets_z_ = 1;
  std::vector<uint32_t> bucket_first_;  // bucket b lists bucket_polygons_[bucket_first_[b], bucket_first_[b + 1])
  std::vector<uint32_t> bucket_polygons_;
  mutable std::vector<uint32_t> seen_;  // per polygon, the last nearest-point query that looked at it
  mutable uint32_t lookup_ = 0;

  std::vector<Node> nodes_;
  uint32_t search_ = 0;
  std::vector<int32_t> heap_;
  std::vector<int32_t> touched_;
  std::vector<uint32_t> corridor_;
  std::vector<uint32_t> corridor_links_;  // corridor_links_[i] leads from corridor_[i - 1] into corridor_[i]
  glm::vec3 goal_{0.0f};
};

}  // namespace engine
