#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/renderer.hpp"

namespace app::gl {

struct GeometryVertex {
  engine::Vec3 position;  // local space, the primitive's unit size (see engine::PrimitiveShape)
  engine::Vec3 normal;    // unit, outwards; smooth across the curved shapes
  engine::Vec2 uv;        // the quad: its local square onto [0, 1]², as a TexturePainter paints it
};

// Where one shape's triangles lie in the shared index list.
struct ShapeRange {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// Every primitive shape in one vertex and index list. Each triangle runs clockwise as seen from outside (where its
// normal points), which is how the camera's left-handed view shows a front face on screen.
struct PrimitiveGeometry {
  std::vector<GeometryVertex> vertices;
  std::vector<uint16_t> indices;
  std::array<ShapeRange, 4> shapes;  // by engine::PrimitiveShape

  const ShapeRange& Of(engine::PrimitiveShape shape) const { return shapes[static_cast<size_t>(shape)]; }
};

PrimitiveGeometry BuildPrimitiveGeometry();

}  // namespace app::gl
