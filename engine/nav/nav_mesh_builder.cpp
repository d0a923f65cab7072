#include "engine/nav/nav_mesh_builder.hpp"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <memory>
#include <string_view>

namespace engine {
namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are handed to Recast as packed floats");

// Polygon flag for plain walkable floor. Detour's default query filter skips polygons without any flag.
constexpr unsigned short kWalkableFlag = 1;

// Collects Recast's error messages so a failed pass can say why.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) {}
  const std::string& Errors() const { return errors_; }

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors_.empty()) errors_ += "; ";
    errors_.append(message, static_cast<size_t>(length));
  }

 private:
  std::string errors_;
};

struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

NavMeshBuildResult Fail(std::string error) {
  return NavMeshBuildResult{std::nullopt, std::move(error)};
}

NavMeshBuildResult FailPass(std::string_view pass, const BuildContext& context) {
  std::string error = "navigation bake failed in ";
  error += pass;
  if (!context.Errors().empty()) error += ": " + context.Errors();
  return Fail(std::move(error));
}

// Empty string when the geometry is well formed.
std::string CheckGeometry(const NavGeometry& geometry, std::string_view name) {
  if (geometry.indices.size() % 3 != 0) {
    return std::string(name) + " index count " + std::to_string(geometry.indices.size()) + " is not a multiple of 3";
  }
  const int vertex_count = static_cast<int>(geometry.vertices.size());
  for (size_t i = 0; i < geometry.indices.size(); ++i) {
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
  if (!(s.cell_size > 0.0f)) return "cell_size must be > 0";
  if (!(s.cell_height > 0.0f)) return "cell_height must be > 0";
  if (!(s.agent_radius >= 0.0f) || s.agent_radius / s.cell_size >= 255.0f) {
    return "agent_radius must be >= 0 and under 255 cells";
  }
  if (!(s.agent_height >= 3.0f * s.cell_height)) return "agent_height must be at least 3 cell heights";
  if (!(s.agent_max_climb >= 0.0f)) return "agent_max_climb must be >= 0";
  if (!(s.agent_max_slope >= 0.0f && s.agent_max_slope < 90.0f)) return "agent_max_slope must be in [0, 90)";
  if (!(s.min_region_area >= 0.0f && s.merge_region_area >= 0.0f)) return "region areas must be >= 0";
  if (!(s.max_edge_length >= 0.0f)) return "max_edge_length must be >= 0";
  if (!(s.max_simplification_error >= 0.0f)) return "max_simplification_error must be >= 0";
  if (s.max_verts_per_polygon < 3 || s.max_verts_per_polygon > DT_VERTS_PER_POLYGON) {
    return "max_verts_per_polygon must be in [3, 6]";
  }
  if (!(s.detail_sample_distance >= 0.0f && s.detail_sample_max_error >= 0.0f)) return "detail sampling must be >= 0";
  return {};
}

const float* Floats(const NavGeometry& geometry) {
  return &geometry.vertices[0].x;
}
int TriangleCount(const NavGeometry& geometry) {
  return static_cast<int>(geometry.indices.size() / 3);
}

}  // namespace

NavMeshBuildResult BuildNavMesh(const NavMeshInput& input, const NavMeshBuildSettings& settings) {
  for (const std::string& problem : {CheckGeometry(input.walkable, "walkable"),
                                     CheckGeometry(input.obstacles, "obstacle"), CheckSettings(settings)}) {
    if (!problem.empty()) return Fail("navigation bake: " + problem);
  }
  if (input.walkable.indices.empty()) return Fail("navigation bake: no walkable triangles");

  // Voxel units of the agent. Clearance rounds up and climb down, so the mesh never promises more than the agent can.
  const float cs = settings.cell_size;
  const float ch = settings.cell_height;
  const int walkable_height = static_cast<int>(std::ceil(settings.agent_height / ch));
  const int walkable_climb = static_cast<int>(std::floor(settings.agent_max_climb / ch));
  const int walkable_radius = static_cast<int>(std::ceil(settings.agent_radius / cs));

  // The grid spans the walkable geometry, raised by the agent's height so that ceilings and walls over the top
  // floor still count against its clearance.
  float bmin[3];
  float bmax[3];
  rcCalcBounds(Floats(input.walkable), static_cast<int>(input.walkable.vertices.size()), bmin, bmax);
  bmax[1] += settings.agent_height;
  if ((bmax[0] - bmin[0]) / cs > kMaxNavBakeCellsPerSide || (bmax[2] - bmin[2]) / cs > kMaxNavBakeCellsPerSide) {
    return Fail("navigation bake: walkable geometry is too large for one bake (more than " +
                std::to_string(kMaxNavBakeCellsPerSide) + " cells per side at this cell_size)");
  }
  if ((bmax[1] - bmin[1]) / ch > RC_SPAN_MAX_HEIGHT) {
    return Fail("navigation bake: walkable geometry is too tall for one bake (more than " +
                std::to_string(RC_SPAN_MAX_HEIGHT) + " cells high at this cell_height)");
  }
  int width = 0;
  int depth = 0;
  rcCalcGridSize(bmin, bmax, cs, &width, &depth);
  // Recast writes its first column and row whatever the grid's size: an empty grid is written out of bounds.
  if (width < 1 || depth < 1) {
    return Fail(
        "navigation bake: walkable geometry has no extent (narrower than one cell along x or z at this "
        "cell_size)");
  }

  BuildContext context;

  // 1. Rasterise into solid voxels: walkable triangles keep their slope-based area, obstacles are solid only.
  // Obstacles go in after the floors on purpose: when spans merge, Recast keeps the newer span's area unless the
  // two tops are within climb of each other, so a box standing on a floor ends up unwalkable on top.
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context, *solid, width, depth, bmin, bmax, cs, ch)) {
    return FailPass("heightfield creation", context);
  }
  std::vector<unsigned char> areas(static_cast<size_t>(TriangleCount(input.walkable)), RC_NULL_AREA);
  rcMarkWalkableTriangles(&context, settings.agent_max_slope, Floats(input.walkable),
                          static_cast<int>(input.walkable.vertices.size()), input.walkable.indices.data(),
                          TriangleCount(input.walkable), areas.data());
  if (!rcRasterizeTriangles(&context, Floats(input.walkable), static_cast<int>(input.walkable.vertices.size()),
                            input.walkable.indices.data(), areas.data(), TriangleCount(input.walkable), *solid,
                            walkable_climb)) {
    return FailPass("rasterising walkable triangles", context);
  }
  if (!input.obstacles.indices.empty()) {
    areas.assign(static_cast<size_t>(TriangleCount(input.obstacles)), RC_NULL_AREA);
    if (!rcRasterizeTriangles(&context, Floats(input.obstacles), static_cast<int>(input.obstacles.vertices.size()),
                              input.obstacles.indices.data(), areas.data(), TriangleCount(input.obstacles), *solid,
                              walkable_climb)) {
      return FailPass("rasterising obstacles", context);
    }
  }

  // 2. Keep only floor the agent can stand on: steppable bumps stay walkable, ledge edges and low ceilings do not.
  rcFilterLowHangingWalkableObstacles(&context, walkable_climb, *solid);
  rcFilterLedgeSpans(&context, walkable_height, walkable_climb, *solid);
  rcFilterWalkableLowHeightSpans(&context, walkable_height, *solid);

  // 3. Open space above the floors, shrunk by the agent radius so any point on the mesh is a valid agent centre.
  RecastPtr<rcCompactHeightfield> open(rcAllocCompactHeightfield());
  if (!open || !rcBuildCompactHeightfield(&context, walkable_height, walkable_climb, *solid, *open)) {
    return FailPass("compact heightfield", context);
  }
  solid.reset();
  if (walkable_radius > 0 && !rcErodeWalkableArea(&context, walkable_radius, *open)) {
    return FailPass("erosion by agent radius", context);
  }

  // 4. Partition into regions (each floor ends up as its own set of regions), trace and simplify their outlines.
  if (!rcBuildDistanceField(&context, *open)) return FailPass("distance field", context);
  const auto cells = [cs](float area) { return static_cast<int>(area / (cs * cs)); };
  if (!rcBuildRegions(&context, *open, 0, cells(settings.min_region_area), cells(settings.merge_region_area))) {
    return FailPass("regions", context);
  }
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&context, *open, settings.max_simplification_error,
                                    static_cast<int>(settings.max_edge_length / cs), *contours)) {
    return FailPass("contours", context);
  }

  // 5. Convex polygons, then the height detail that lets queries return points on the real floor surface.
  RecastPtr<rcPolyMesh> polygons(rcAllocPolyMesh());
  if (!polygons || !rcBuildPolyMesh(&context, *contours, settings.max_verts_per_polygon, *polygons)) {
    return FailPass("polygon mesh", context);
  }
  if (polygons->npolys == 0) {
    return Fail(
        "navigation bake: nothing walkable (no floor is left once agent radius, height, climb and slope apply)");
  }
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&context, *polygons, *open, settings.detail_sample_distance,
                                        settings.detail_sample_max_error, *detail)) {
    return FailPass("detail mesh", context);
  }
  for (int i = 0; i < polygons->npolys; ++i) {
    if (polygons->areas[i] == RC_WALKABLE_AREA) polygons->flags[i] = kWalkableFlag;
  }

  // 6. Pack as one Detour tile.
  dtNavMeshCreateParams params{};
  params.verts = polygons->verts;
  params.vertCount = polygons->nverts;
  params.polys = polygons->polys;
  params.polyAreas = polygons->areas;
  params.polyFlags = polygons->flags;
  params.polyCount = polygons->npolys;
  params.nvp = polygons->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = settings.agent_height;
  params.walkableRadius = settings.agent_radius;
  params.walkableClimb = settings.agent_max_climb;
  rcVcopy(params.bmin, polygons->bmin);
  rcVcopy(params.bmax, polygons->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* tile = nullptr;
  int tile_size = 0;
  if (!dtCreateNavMeshData(&params, &tile, &tile_size)) {
    return Fail("navigation bake failed packing the Detour tile (" + std::to_string(polygons->nverts) + " vertices, " +
                std::to_string(polygons->npolys) + " polygons; a tile holds fewer than 65535 vertices)");
  }
  std::vector<unsigned char> bytes(tile, tile + tile_size);
  dtFree(tile);
  return NavMeshBuildResult{NavMeshData(std::move(bytes)), {}};
}

}  // namespace engine
