/*
 * Finds points on a baked mesh and paths between them. The constructor sorts the polygons into a
 * grid of buckets, which Nearest looks through; FindCorridor runs an A* search across the links
 * and leaves the polygons crossed, the links taken and the goal in members; StraightPath then
 * pulls a taut line through those portals. StraightPath therefore works on the latest FindCorridor
 * result. Lookups and searches mark polygons in shared scratch arrays, const Nearest included, so
 * calls on one object must not overlap between threads.
 */
#include "engine/nav/nav_mesh_query.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// The search's estimate to the goal is scaled just under the straight-line distance, so it never overestimates.
constexpr float kEstimateScale = 0.999f;
// Polygons per bucket of the nearest-point index, roughly, and the most buckets along a side.
constexpr float kPolygonsPerBucket = 4.0f;
constexpr int kMaxBucketsPerSide = 256;
// Points closer than this are one corner.
constexpr float kSamePoint = 1e-4f;

// World z becomes the y of the 2D vector, here and in the links' portal ends.
glm::vec2 Flat(glm::vec3 p) {
  return glm::vec2(p.x, p.z);
}

// Positive when `b` lies counter-clockwise of `a` seen from above (+z is to the left of +x).
float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Compares squared lengths, which spares a square root.
bool Same(glm::vec2 a, glm::vec2 b) {
  const glm::vec2 d = a - b;
  return glm::dot(d, d) < kSamePoint * kSamePoint;
}

}  // namespace

// At least one search node is allowed, so the start polygon fits. Links and neighbours are later
// followed unchecked, so the layout must already satisfy what DecodeNavMesh checks.
NavMeshQuery::NavMeshQuery(NavMeshLayout layout, int max_search_nodes)
    : layout_(std::move(layout)), max_search_nodes_(static_cast<size_t>(std::max(max_search_nodes, 1))) {
  const size_t count = layout_.polygons.size();
  // Square buckets sized so that each holds a few polygons on average.
  const glm::vec2 extent = Flat(layout_.bounds_max) - Flat(layout_.bounds_min);
  // The floor keeps the area above zero when the mesh has no extent along x or z.
  const float area = std::max(extent.x * extent.y, std::numeric_limits<float>::min());
  // For example, 50 polygons over 20 x 10 units give a side of sqrt(200 * 4 / 50) = 4, hence 5 x 3
  // buckets, each 4 units by about 3.33.
  const float side = std::sqrt(area * kPolygonsPerBucket / static_cast<float>(count));
  const auto buckets_along = [side](float length) {
    return side > 0.0f
               ? static_cast<int>(std::clamp(std::ceil(length / side), 1.0f, static_cast<float>(kMaxBucketsPerSide)))
               : 1;
  };
  buckets_x_ = buckets_along(extent.x);
  buckets_z_ = buckets_along(extent.y);
  bucket_origin_ = Flat(layout_.bounds_min);
  // Kept above zero because BucketRange divides by it.
  bucket_size_ = glm::max(extent / glm::vec2(static_cast<float>(buckets_x_), static_cast<float>(buckets_z_)),
                          glm::vec2(std::numeric_limits<float>::min()));
  // Two passes pack the bucket lists into one array. The first counts each bucket into the slot
  // after its own, and running sums turn the counts into starts: counts 2, 0, 3 become 0, 2, 2, 5,
  // so bucket 2 holds entries 2 to 4. The second pass writes the polygon numbers.
  std::vector<uint32_t> fill(static_cast<size_t>(buckets_x_) * static_cast<size_t>(buckets_z_) + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t i = 0; i < count; ++i) {
      const NavPolygon& p = layout_.polygons[i];
      int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
      BucketRange({p.min_x, p.min_z}, {p.max_x, p.max_z}, x0, z0, x1, z1);
      for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
          const size_t bucket = static_cast<size_t>(z) * static_cast<size_t>(buckets_x_) + static_cast<size_t>(x);
          if (pass == 0) {
            ++fill[bucket + 1];
          } else {
            // Moves the bucket's write position on; bucket_first_ was copied earlier and keeps the
            // starts. A polygon overlapping several buckets is listed in each of them.
            bucket_polygons_[fill[bucket]++] = i;
          }
        }
      }
    }
    if (pass == 0) {
      for (size_t b = 1; b < fill.size(); ++b) fill[b] += fill[b - 1];
      bucket_first_ = fill;
      bucket_polygons_.resize(fill.back());
    }
  }
  seen_.assign(count, 0);
  nodes_.resize(count);
  // A search touches each polygon at most once and stops adding them at max_search_nodes_, so the
  // queue, the touched list and the corridor stay within this size and don't allocate during a
  // search.
  const size_t reachable = std::min(count, max_search_nodes_);
  heap_.reserve(reachable);
  touched_.reserve(reachable);
  corridor_.reserve(reachable);
  corridor_links_.reserve(reachable);
}

void NavMeshQuery::BucketRange(glm::vec2 low, glm::vec2 high, int& x0, int& z0, int& x1, int& z1) const {
  // Clamped as floats first: the point may lie arbitrarily far outside.
  const auto index = [](float at, float origin, float size, int count) {
    // With origin 0, size 4 and 5 buckets, 9 falls in bucket 2, while 50 would be bucket 12 and is
    // held to 4.
    return static_cast<int>(std::clamp(std::floor((at - origin) / size), 0.0f, static_cast<float>(count - 1)));
  };
  x0 = index(low.x, bucket_origin_.x, bucket_size_.x, buckets_x_);
  x1 = index(high.x, bucket_origin_.x, bucket_size_.x, buckets_x_);
  z0 = index(low.y, bucket_origin_.y, bucket_size_.y, buckets_z_);
  z1 = index(high.y, bucket_origin_.y, bucket_size_.y, buckets_z_);
}

glm::vec3 NavMeshQuery::ClosestOn(uint32_t polygon, glm::vec3 point) const {
  const NavPolygon& p = layout_.polygons[polygon];
  return glm::vec3(std::clamp(point.x, p.min_x, p.max_x), p.y, std::clamp(point.z, p.min_z, p.max_z));
}

std::optional<NavMeshQuery::MeshPoint> NavMeshQuery::Nearest(glm::vec3 point, glm::vec3 half_extents) const {
  // A point that is not one is near nothing; an infinite box reaches everything.
  const bool finite = std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
  if (!finite || glm::any(glm::isnan(half_extents))) return std::nullopt;
  const glm::vec3 low = point - half_extents;
  const glm::vec3 high = point + half_extents;
  if (high.x < layout_.bounds_min.x || low.x > layout_.bounds_max.x || high.z < layout_.bounds_min.z ||
      low.z > layout_.bounds_max.z || high.y < layout_.bounds_min.y || low.y > layout_.bounds_max.y) {
    return std::nullopt;
  }
  // Each lookup has its own number, and a polygon counts as seen when it carries that number, so
  // `seen_` needs no clearing between lookups. When the counter wraps to 0, the old marks are
  // wiped, or they could match again.
  if (++lookup_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    lookup_ = 1;
  }
  int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  BucketRange(Flat(low), Flat(high), x0, z0, x1, z1);
  std::optional<MeshPoint> best;
  float best_distance = std::numeric_limits<float>::max();
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const size_t bucket = static_cast<size_t>(z) * static_cast<size_t>(buckets_x_) + static_cast<size_t>(x);
      for (uint32_t k = bucket_first_[bucket]; k < bucket_first_[bucket + 1]; ++k) {
        const uint32_t i = bucket_polygons_[k];
        // A polygon listed in several buckets is measured only once.
        if (seen_[i] == lookup_) continue;
        seen_[i] = lookup_;
        const NavPolygon& p = layout_.polygons[i];
        // Buckets divide x and z only and are coarser than the box, so height and overlap are
        // still tested per polygon.
        if (p.y < low.y || p.y > high.y || p.max_x < low.x || p.min_x > high.x || p.max_z < low.z || p.min_z > high.z) {
          continue;
        }
        const glm::vec3 closest = ClosestOn(i, point);
        const glm::vec3 d = closest - point;
        const float distance = glm::dot(d, d);
        // The squared distance can overflow to infinity for a very distant point in an unbounded
        // box; `!best` still accepts the first candidate then. On a tie the earlier find stays.
        if (distance < best_distance || !best) {
          best_distance = distance;
          best = MeshPoint{i, closest};
        }
      }
    }
  }
  return best;
}

// Measures every polygon with no box or buckets, so its cost grows with the mesh. It starts from
// polygon 0, so the mesh must have one; ties go to the lower index.
NavMeshQuery::MeshPoint NavMeshQuery::NearestAnywhere(glm::vec3 point) const {
  MeshPoint best{0, ClosestOn(0, point)};
  float best_distance = glm::distance(best.position, point);
  for (uint32_t i = 1; i < layout_.polygons.size(); ++i) {
    const glm::vec3 closest = ClosestOn(i, point);
    const float distance = glm::distance(closest, point);
    if (distance < best_distance) {
      best_distance = distance;
      best = MeshPoint{i, closest};
    }
  }
  return best;
}

// A* from `from` to `to`, with each polygon entered at the middle of a portal. `target` matters
// only when the goal isn't reached or the corridor is cut. `max_polygons` must be at least 1,
// since the last polygon kept is read after cutting.
NavMeshQuery::Corridor NavMeshQuery::FindCorridor(const MeshPoint& from, const MeshPoint& to, glm::vec3 target,
                                                  size_t max_polygons) {
  // A node whose `search` differs from this number is left from an earlier search and counts as
  // untouched. Zero is skipped on wrapping, after all nodes are reset to it.
  if (++search_ == 0) {
    for (Node& node : nodes_) node.search = 0;
    search_ = 1;
  }
  heap_.clear();
  touched_.clear();
  const auto touch = [this](uint32_t polygon) -> Node& {
    Node& node = nodes_[polygon];
    node = Node{};
    node.search = search_;
    touched_.push_back(static_cast<int32_t>(polygon));
    return node;
  };
  Node& start = touch(from.polygon);
  start.position = from.position;
  start.total = glm::distance(from.position, to.position) * kEstimateScale;
  Push(static_cast<int32_t>(from.polygon));

  bool reached = false;
  while (!heap_.empty()) {
    const int32_t current = Pop();
    Node& node = nodes_[static_cast<size_t>(current)];
    node.closed = true;
    // The search ends when the goal leaves the queue, not when it is first found, as a cheaper way
    // in may turn up in between.
    if (static_cast<uint32_t>(current) == to.polygon) {
      reached = true;
      break;
    }
    const NavPolygon& polygon = layout_.polygons[static_cast<size_t>(current)];
    for (uint32_t l = polygon.first_link; l < polygon.first_link + polygon.link_count; ++l) {
      const NavLink& link = layout_.links[l];
      const uint32_t next = link.neighbour;
      // Going straight back to the polygon just left can't shorten the path.
      if (static_cast<int32_t>(next) == node.parent) continue;
      const glm::vec2 middle = (link.a + link.b) * 0.5f;
      // The crossing is placed halfway between the two floors: from y 0 to y 0.2 it lies at 0.1.
      const glm::vec3 entry(middle.x, (polygon.y + layout_.polygons[next].y) * 0.5f, middle.y);
      float cost = node.cost + glm::distance(node.position, entry);
      float estimate = glm::distance(entry, to.position) * kEstimateScale;
      // The last leg, from the portal to the goal, is known exactly, so it is added to the cost
      // and nothing is left to estimate.
      if (next == to.polygon) {
        cost += glm::distance(entry, to.position);
        estimate = 0.0f;
      }
      Node* neighbour = &nodes_[next];
      if (neighbour->search != search_) {
        // With the nodes used up, no new polygon is entered, but cheaper ways into those already
        // touched are still taken.
        if (touched_.size() >= max_search_nodes_) continue;  // the search has used up its nodes
        neighbour = &touch(next);
      } else if (cost >= neighbour->cost) {
        continue;
      }
      neighbour->cost = cost;
      neighbour->total = cost + estimate;
      neighbour->position = entry;
      neighbour->parent = current;
      neighbour->via_link = l;
      // Pop sets heap_index to -1, so a polygon with an index is still queued and is moved where
      // it stands. One without is new, or was popped and is queued again because a cheaper way in
      // was found.
      if (neighbour->heap_index >= 0) {
        SiftUp(static_cast<size_t>(neighbour->heap_index));
      } else {
        neighbour->closed = false;
        Push(static_cast<int32_t>(next));
      }
    }
  }

  // Not there: head for the visited polygon passing nearest to the target instead.
  uint32_t last = to.polygon;
  goal_ = to.position;
  // The queue ran empty, because no links lead there or the node limit held the search back.
  // Polygons touched but not yet popped count as well, since each already has a parent to walk
  // back through.
  if (!reached) {
    float best_distance = std::numeric_limits<float>::max();
    for (const int32_t polygon : touched_) {
      const glm::vec3 closest = ClosestOn(static_cast<uint32_t>(polygon), target);
      const float distance = glm::distance(closest, target);
      if (distance < best_distance) {
        best_distance = distance;
        last = static_cast<uint32_t>(polygon);
        goal_ = closest;
      }
    }
  }
  // Walk back to the start, then keep the corridor's first `max_polygons`.
  corridor_.clear();
  corridor_links_.clear();
  // corridor_links_[i] is the link leading into corridor_[i], so the two lists are reversed and
  // cut together. The start's own entry stands for no crossing, and StraightPath doesn't read it.
  for (int32_t at = static_cast<int32_t>(last); at != -1; at = nodes_[static_cast<size_t>(at)].parent) {
    corridor_.push_back(static_cast<uint32_t>(at));
    corridor_links_.push_back(nodes_[static_cast<size_t>(at)].via_link);
  }
  std::reverse(corridor_.begin(), corridor_.end());
  std::reverse(corridor_links_.begin(), corridor_links_.end());
  // The goal moves onto the last polygon kept, and `reached` turns false since the path now ends
  // early.
  if (corridor_.size() > max_polygons) {
    corridor_.resize(max_polygons);
    corridor_links_.resize(max_polygons);
    reached = false;
    goal_ = ClosestOn(corridor_.back(), target);
  }
  return Corridor{corridor_, goal_, reached};
}

// Writes the corners of the taut path, `start` first, and returns how many. A funnel runs from the
// apex, the latest corner, through the left and right ends seen so far. Each portal may narrow it;
// when one side would cross the other, the path has to bend at that other side's end, which
// becomes the new apex. `start` should lie on the corridor's first polygon.
size_t NavMeshQuery::StraightPath(glm::vec3 start, std::span<glm::vec3> corners, bool& cut_short) const {
  cut_short = false;
  size_t written = 0;
  const auto add = [&](glm::vec3 corner) {
    // A repeat of the last corner counts as added. It is tested before the room left, so a repeat
    // in a full array doesn't set `cut_short`. Corners at the same x and z but different heights
    // are both kept.
    if (written > 0 && Same(Flat(corners[written - 1]), Flat(corner)) &&
        std::abs(corners[written - 1].y - corner.y) < kSamePoint) {
      return true;
    }
    if (written == corners.size()) {
      cut_short = true;
      return false;
    }
    corners[written++] = corner;
    return true;
  };
  if (corners.empty()) {
    cut_short = true;
    return 0;
  }
  add(start);

  // Portal i (1 <= i < size) leads from corridor polygon i - 1 into i, its ends named left and right as seen
  // walking through it; the goal closes the list as a portal of no width.
  const size_t portals = corridor_.size();
  const auto portal = [&](size_t i, glm::vec2& left, glm::vec2& right) {
    if (i == portals) {
      left = right = Flat(goal_);
      return;
    }
    const NavLink& link = layout_.links[corridor_links_[i]];
    const NavPolygon& from = layout_.polygons[corridor_[i - 1]];
    const glm::vec2 centre((from.min_x + from.max_x) * 0.5f, (from.min_z + from.max_z) * 0.5f);
    const glm::vec2 middle = (link.a + link.b) * 0.5f;
    // The line from the centre of the polygon being left to the portal's middle gives the walking
    // direction. Leaving a square spanning 0..2 on both axes through a portal from a (2, 0.5) to b
    // (2, 1.5), the direction is (1, 0) and the cross product is -0.5, so b is the left end.
    const bool a_left = Cross(middle - centre, link.a - middle) > 0.0f;
    left = a_left ? link.a : link.b;
    right = a_left ? link.b : link.a;
  };
  // A corner takes the height of the polygon entered through its portal.
  const auto height = [&](size_t i) { return i == portals ? goal_.y : layout_.polygons[corridor_[i]].y; };

  glm::vec2 apex = Flat(start);
  glm::vec2 left = apex;
  glm::vec2 right = apex;
  size_t apex_index = 0, left_index = 0, right_index = 0;
  for (size_t i = 1; i <= portals; ++i) {
    glm::vec2 next_left, next_right;
    portal(i, next_left, next_right);
    // The right side closes in unless the new end lies outside it; past the left side, the left end is a corner.
    if (Cross(right - apex, next_right - apex) >= 0.0f) {
      // A side still at the apex has no direction to cross, so the new end is taken as it is.
      if (Same(apex, right) || Cross(left - apex, next_right - apex) <= 0.0f) {
        right = next_right;
        right_index = i;
      } else {
        // On a full array, add() has already set `cut_short`.
        if (!add(glm::vec3(left.x, height(left_index), left.y))) return written;
        apex = right = left;
        apex_index = right_index = left_index;
        // The loop's ++i goes on with the portal after the corner, so later portals are scanned
        // again from the new apex: a corner noted at portal 3 and found out at portal 6 resumes at
        // 4.
        i = apex_index;
        continue;
      }
    }
    // The same test mirrored: the left side closes in clockwise, and crossing the right side makes
    // the right end a corner.
    if (Cross(left - apex, next_left - apex) <= 0.0f) {
      if (Same(apex, left) || Cross(right - apex, next_left - apex) >= 0.0f) {
        left = next_left;
        left_index = i;
      } else {
        if (!add(glm::vec3(right.x, height(right_index), right.y))) return written;
        apex = left = right;
        apex_index = left_index = right_index;
        i = apex_index;
        continue;
      }
    }
  }
  add(goal_);
  return written;
}

// heap_ is a binary heap with the smallest `total` in front, and each queued node records its slot
// in heap_index. The slot is set first, as SiftUp rewrites it only if the node moves.
void NavMeshQuery::Push(int32_t node) {
  nodes_[static_cast<size_t>(node)].heap_index = static_cast<int32_t>(heap_.size());
  heap_.push_back(node);
  SiftUp(heap_.size() - 1);
}

// The queue must not be empty. The last entry fills the gap in front and sinks to its place; when
// the popped entry was the only one, nothing is left to move.
int32_t NavMeshQuery::Pop() {
  const int32_t top = heap_.front();
  nodes_[static_cast<size_t>(top)].heap_index = -1;
  heap_.front() = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) {
    nodes_[static_cast<size_t>(heap_.front())].heap_index = 0;
    SiftDown(0);
  }
  return top;
}

// Slot 5 has parent (5 - 1) / 2 = 2, whose children are 5 and 6. Both swapped nodes get their new
// slots, as FindCorridor finds queued nodes through them.
void NavMeshQuery::SiftUp(size_t at) {
  while (at > 0) {
    const size_t parent = (at - 1) / 2;
    if (nodes_[static_cast<size_t>(heap_[parent])].total <= nodes_[static_cast<size_t>(heap_[at])].total) break;
    std::swap(heap_[parent], heap_[at]);
    nodes_[static_cast<size_t>(heap_[parent])].heap_index = static_cast<int32_t>(parent);
    nodes_[static_cast<size_t>(heap_[at])].heap_index = static_cast<int32_t>(at);
    at = parent;
  }
}

void NavMeshQuery::SiftDown(size_t at) {
  for (;;) {
    const size_t first = 2 * at + 1;
    if (first >= heap_.size()) return;
    // Takes the smaller child, since lifting the larger one would place it above its smaller
    // sibling. The second child may not exist at the end of the heap.
    size_t smallest = first;
    if (first + 1 < heap_.size() &&
        nodes_[static_cast<size_t>(heap_[first + 1])].total < nodes_[static_cast<size_t>(heap_[first])].total) {
      smallest = first + 1;
    }
    if (nodes_[static_cast<size_t>(heap_[at])].total <= nodes_[static_cast<size_t>(heap_[smallest])].total) return;
    std::swap(heap_[at], heap_[smallest]);
    nodes_[static_cast<size_t>(heap_[at])].heap_index = static_cast<int32_t>(at);
    nodes_[static_cast<size_t>(heap_[smallest])].heap_index = static_cast<int32_t>(smallest);
    at = smallest;
  }
}

}  // namespace engine
