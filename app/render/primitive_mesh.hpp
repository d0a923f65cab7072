#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/renderer.hpp"

namespace app {

// A flat or nearly flat polygon of 3 or 4 consecutive vertices, in order around its edge.
struct MeshFace {
  uint16_t first = 0;
  uint8_t count = 3;
  engine::Vec3 normal;  // unit, outwards: the face is seen from the side it points to
};

// The faces of one primitive shape. Every face is convex and every shape is convex, so with the faces that look away
// from the camera left out, the rest never overlap one another.
struct PrimitiveMesh {
  std::vector<engine::Vec3> vertices;  // local space, the primitive's unit size (see engine::PrimitiveShape)
  std::vector<MeshFace> faces;
  // Planar quads that may be split into tiles when they are large on screen, so that depth sorting and lighting
  // follow them across their size (box sides and the quad); the curved shapes' faces are already small.
  bool tiled = false;
  // Both sides of every face are drawn (the quad, a sheet with no inside).
  bool twoSided = false;
  // Radius of the sphere around the local origin that holds the shape, local units.
  float boundingRadius = 1;
};

// How finely the curved shapes (sphere, capsule) are cut into faces; boxes and quads have one form.
enum class MeshDetail { Low, Medium, High };

// The detail for a shape whose bounding sphere is `pixelRadius` output pixels wide on screen.
MeshDetail DetailFor(float pixelRadius);

// The mesh of a shape at a detail, built on first use and kept for the program's life. Main thread only.
const PrimitiveMesh& MeshOf(engine::PrimitiveShape shape, MeshDetail detail);

}  // namespace app
