/*
 * Checks triangles and settings, then bakes them into encoded navigation bytes or an error text.
 * The extent of the walkable triangles sizes a voxel grid, both sets of triangles are rasterized
 * into one NavHeightfield, and Fill turns them into solid spans. NavOpenFloor then selects the
 * floor to keep, and BuildRectangles makes the layout that EncodeNavMesh writes. The order
 * matters: the checks come before the code that indexes vertices and divides by cell sizes, and
 * Fill comes after both Rasterize calls.
 */
#include "engine/nav/nav_mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/nav/nav_heightfield.hpp"
#include "engine/nav/nav_open_floor.hpp"
#include "engine/nav/nav_rectangles.hpp"

namespace engine {
namespace {

// Leaves `data` empty; success leaves `error` empty instead, so a result holds one or the other.
NavMeshBuildResult Fail(std::string error) {
  return NavMeshBuildResult{std::nullopt, "navigation bake: " + std::move(error)};
}

// Empty string when the geometry is well formed.
std::string CheckGeometry(const NavGeometry& geometry, std::string_view name) {
  if (geometry.indices.size() % 3 != 0) {
    return std::string(name) + " index count " + std::to_string(geometry.indices.size()) + " is not a multiple of 3";
  }
  const int vertex_count = static_cast<int>(geometry.vertices.size());
  for (size_t i = 0; i < geometry.indices.size(); ++i) {
    // Indices are signed, so both ends are tested; BuildNavMesh then indexes `vertices` with them
    // unchecked.
    if (geometry.indices[i] < 0 || geometry.indices[i] >= vertex_count) {
      return std::string(name) + " index " + std::to_string(i) + " (" + std::to_string(geometry.indices[i]) +
             ") is out of range for " + std::to_string(vertex_count) + " vertices";
    }
  }
  for (size_t i = 0; i < geometry.vertices.size(); ++i) {
    const glm::vec3& v = geometry.vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return std::string(name) + " vertex " + std::to_string(i) + " is not finite";
    }
  }
  return {};
}

std::string CheckSettings(const NavMeshBuildSettings& s) {
  // Infinity would pass the > 0 tests below, so it is turned away here along with NaN.
  for (float value : {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_max_climb, s.agent_max_slope,
                      s.min_region_area}) {
    if (!std::isfinite(value)) return "settings must be finite numbers";
  }
  if (!(s.cell_size > 0.0f)) return "cell_size must be > 0";
  if (!(s.cell_height > 0.0f)) return "cell_height must be > 0";
  // Comes after the cell_size test, which rules out dividing by zero. A radius under 255 cells
  // rounds up to at most 255, the limit BuildNavMesh clamps it to.
  if (!(s.agent_radius >= 0.0f) || s.agent_radius / s.cell_size >= 255.0f) {
    return "agent_radius must be >= 0 and under 255 cells";
  }
  if (!(s.agent_height >= 3.0f * s.cell_height)) return "agent_height must be at least 3 cell heights";
  if (!(s.agent_max_climb >= 0.0f)) return "agent_max_climb must be >= 0";
  if (!(s.agent_max_slope >= 0.0f && s.agent_max_slope < 90.0f)) return "agent_max_slope must be in [0, 90)";
  if (!(s.min_region_area >= 0.0f)) return "min_region_area must be >= 0";
  return {};
}

// `value` as a whole number of at most `limit`, for counts computed in floats.
int Cells(double value, int limit) {
  // Clamps before the cast, since casting a double outside int's range is undefined. The cast
  // drops the fraction, and anything below 0 becomes 0.
  return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
}

// Sizes in cells, rounded up or down but forgiving the float error of sizes meant as whole cells (0.3 / 0.1).
constexpr double kWholeCell = 1e-4;
// With float settings widened to double, 0.3 / 0.1 is about 3.00000007, which a plain ceil would
// make 4; taking kWholeCell off first gives 3. A size of 0 gives ceil(-0.0001), which still counts
// as 0 cells.
double CellsUp(double size, double cell) {
  return std::ceil(size / cell - kWholeCell);
}
double CellsDown(double size, double cell) {
  return std::floor(size / cell + kWholeCell);
}

}  // namespace

NavMeshBuildResult BuildNavMesh(const NavMeshInput& input, const NavMeshBuildSettings& settings) {
  // All three checks run before the loop looks at the first result; the earliest problem in this
  // order is the one reported.
  for (const std::string& problem : {CheckGeometry(input.walkable, "walkable"),
                                     CheckGeometry(input.obstacles, "obstacle"), CheckSettings(settings)}) {
    if (!problem.empty()) return Fail(problem);
  }
  // Without a triangle, the bounds loop below would leave `low` and `high` at their starting
  // extremes.
  if (input.walkable.indices.empty()) return Fail("no walkable triangles");

  // The grid spans the walkable geometry, raised by the agent's height so that ceilings and walls over the top
  // floor still count against its clearance.
  const double cs = settings.cell_size;
  const double ch = settings.cell_height;
  glm::dvec3 low(std::numeric_limits<double>::max());
  glm::dvec3 high(std::numeric_limits<double>::lowest());
  // Goes by index, so vertices that no triangle uses do not stretch the grid.
  for (const int index : input.walkable.indices) {
    const glm::dvec3 v(input.walkable.vertices[static_cast<size_t>(index)]);
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  if (glm::any(glm::greaterThan(glm::max(glm::abs(low), glm::abs(high)),
                                glm::dvec3(static_cast<double>(kMaxNavCoordinate))))) {
    return Fail("walkable geometry lies farther than " + std::to_string(static_cast<long>(kMaxNavCoordinate)) +
                " units from the origin");
  }
  // Raised only after the distance check, so the agent's height counts towards the height limit
  // but not towards kMaxNavCoordinate.
  high.y += settings.agent_height;
  if ((high.x - low.x) / cs > kMaxNavBakeCellsPerSide || (high.z - low.z) / cs > kMaxNavBakeCellsPerSide) {
    return Fail("walkable geometry is too large for one bake (more than " + std::to_string(kMaxNavBakeCellsPerSide) +
                " cells per side at this cell_size)");
  }
  if ((high.y - low.y) / ch > NavHeightfield::kMaxHeight) {
    return Fail("walkable geometry is too tall for one bake (more than " + std::to_string(NavHeightfield::kMaxHeight) +
                " cells high at this cell_height)");
  }
  // Rounds to the nearest cell: 100.4 cells become 100 and 100.6 become 101, while under half a
  // cell becomes 0 and is refused next. The size check above keeps the cast within int.
  const int width = static_cast<int>((high.x - low.x) / cs + 0.5);
  const int depth = static_cast<int>((high.z - low.z) / cs + 0.5);
  if (width < 1 || depth < 1) {
    return Fail("walkable geometry has no extent (narrower than one cell along x or z at this cell_size)");
  }
  const int height = Cells(std::ceil((high.y - low.y) / ch), NavHeightfield::kMaxHeight);

  // With the default settings this gives a height of 90, a climb of 15 and a radius of 3 voxels.
  // Climb may reach kMaxHeight + 1, the highest top a span can have.
  const NavVoxelAgent agent{
      .height = Cells(CellsUp(settings.agent_height, ch), NavHeightfield::kMaxHeight),
      .climb = Cells(CellsDown(settings.agent_max_climb, ch), NavHeightfield::kMaxHeight + 1),
      .radius = Cells(CellsUp(settings.agent_radius, cs), 255),
  };
  const glm::vec3 origin(low);
  NavHeightfield solid(width, depth, height, origin, settings.cell_size, settings.cell_height);
  const float max_slope_cos = std::cos(glm::radians(settings.agent_max_slope));
  solid.Rasterize(input.walkable, true, max_slope_cos);
  solid.Rasterize(input.obstacles, false, max_slope_cos);
  solid.Fill(agent);

  // Whole cells, rounded down: the default 0.5 over cells of 0.1 x 0.1 comes to just under 50 in
  // these types, so it gives 49.
  const int min_island =
      Cells(static_cast<double>(settings.min_region_area) / (cs * cs), std::numeric_limits<int>::max());
  const NavOpenFloor floor(solid, agent, min_island);
  if (floor.KeptCount() == 0) {
    return Fail("nothing walkable (no floor is left once agent radius, height, climb and slope apply)");
  }
  return NavMeshBuildResult{
      NavMeshData(EncodeNavMesh(BuildRectangles(floor, origin, settings.cell_size, settings.cell_height))), {}};
}

}  // namespace engine
