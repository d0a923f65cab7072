#pragma once

#include <optional>
#include <string>

#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_data.hpp"
#include "engine/nav/nav_mesh_format.hpp"

namespace engine {

// What a bake is made from. Only the walkable geometry sets the baked area; obstacles outside it are ignored.
struct NavMeshInput {
  // Surfaces the agent may stand on: floors, stairs, ramps. Triangles steeper than the slope limit (walls, the
  // sides and undersides of floor boxes) do not become floor but still block like obstacles.
  NavGeometry walkable;
  // Solids that block walking (walls, furniture). Never walked on, except where they rise no higher than the
  // climb height above a floor, which the agent steps over.
  NavGeometry obstacles;
};

// Bake settings. Defaults suit a human-sized agent in a house built in metre-like units.
struct NavMeshBuildSettings {
  // Horizontal voxel size, world units [Limit: > 0]. Walls, doorways and the radius are resolved to this; smaller
  // is finer and slower (bake time grows with the square of 1 / cell_size).
  float cell_size = 0.1f;
  // Vertical voxel size, world units [Limit: > 0; heights span at most 8191 cells]. Heights, climb and clearance
  // are resolved to this, and the mesh surface lies up to one cell height above the floor it was baked from.
  float cell_height = 0.02f;
  // Agent radius, world units [Limit: >= 0, < 255 cells]. The mesh keeps this far from walls, and one cell further
  // from floor edges (drops deeper than the climb), so a point on the mesh is a valid agent centre.
  float agent_radius = 0.3f;
  // Clearance the agent needs above a floor, world units [Limit: >= 3 cells]. Floor under a lower ceiling is left out.
  float agent_height = 1.8f;
  // Highest step the agent walks up or down, world units [Limit: >= 0].
  float agent_max_climb = 0.3f;
  // Steepest walkable slope, degrees [Limit: 0..90, exclusive of 90].
  float agent_max_slope = 45.0f;
  // Islands of walkable area smaller than this are dropped, square world units [Limit: >= 0].
  float min_region_area = 0.5f;
};

// Outcome of a bake: `data` on success, otherwise `error` says which input or setting is at fault.
struct NavMeshBuildResult {
  std::optional<NavMeshData> data;
  std::string error;
};

// The largest bake, in cells along x or z [Limit]. At the default cell size that is 204.8 world units.
inline constexpr int kMaxNavBakeCellsPerSide = 2048;

// Bakes the walkable surfaces of `input` into navigation data: the floor is voxelised, kept where the agent fits
// (clearance, climb, slope, radius, islands) and covered with rectangles linked where they touch. Fails on empty or
// malformed input, invalid settings, walkable geometry narrower than one cell along x or z, wider than
// kMaxNavBakeCellsPerSide, taller than 8191 cell heights or farther than kMaxNavCoordinate from the origin, and on
// input with no area left walkable once the agent's radius, clearance and slope are applied.
NavMeshBuildResult BuildNavMesh(const NavMeshInput& input, const NavMeshBuildSettings& settings = {});

}  // namespace engine
