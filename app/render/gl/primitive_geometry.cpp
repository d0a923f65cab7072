#include "app/render/gl/primitive_geometry.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace app::gl {
namespace {

using engine::Vec2;
using engine::Vec3;

// Segments around and rings from pole to pole of the curved shapes: round enough on a phone screen.
constexpr int kSegments = 24;
constexpr int kSphereRings = 16;
constexpr int kCapRings = 8;  // per hemisphere of the capsule

// Appends a triangle of existing vertices, turned so that it runs clockwise seen from outside.
void AddTriangle(PrimitiveGeometry& g, uint32_t base, uint16_t a, uint16_t b, uint16_t c) {
  const Vec3& pa = g.vertices[base + a].position;
  const Vec3& pb = g.vertices[base + b].position;
  const Vec3& pc = g.vertices[base + c].position;
  const Vec3 outwards = g.vertices[base + a].normal + g.vertices[base + b].normal + g.vertices[base + c].normal;
  // With x right, y up and z into the screen, a triangle whose edge cross product points towards the viewer runs
  // clockwise on screen: the cross product of a front face points outwards.
  if (glm::dot(glm::cross(pb - pa, pc - pa), outwards) < 0) std::swap(b, c);
  for (uint16_t i : {a, b, c}) g.indices.push_back(static_cast<uint16_t>(base + i));
}

void AddBox(PrimitiveGeometry& g) {
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3 u = axes[(axis + 1) % 3];
    const Vec3 v = axes[(axis + 2) % 3];
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 n = axes[axis] * side;
      const uint32_t base = static_cast<uint32_t>(g.vertices.size());
      for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)})
        g.vertices.push_back({n * 0.5f + u * (corner.x - 0.5f) + v * (corner.y - 0.5f), n, corner});
      AddTriangle(g, base, 0, 1, 2);
      AddTriangle(g, base, 0, 2, 3);
    }
  }
}

void AddQuad(PrimitiveGeometry& g) {
  const uint32_t base = static_cast<uint32_t>(g.vertices.size());
  for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)})
    g.vertices.push_back({Vec3(corner.x - 0.5f, corner.y - 0.5f, 0), Vec3(0, 0, -1), corner});
  AddTriangle(g, base, 0, 1, 2);
  AddTriangle(g, base, 0, 2, 3);
}

// Rings of a sphere of radius 0.5 from latitude `polarFrom` to `polarTo` (0 at the top), its centre lifted by `lift`
// along y; a capsule's two caps share the ring at their equator with the cylinder between them.
void AddRings(PrimitiveGeometry& g, const float* polar, int ringCount, const float* lift) {
  const uint32_t base = static_cast<uint32_t>(g.vertices.size());
  for (int ring = 0; ring < ringCount; ++ring)
    for (int s = 0; s <= kSegments; ++s) {
      const float azimuth = 2 * std::numbers::pi_v<float> * s / kSegments;
      const Vec3 n{std::sin(polar[ring]) * std::cos(azimuth), std::cos(polar[ring]),
                   std::sin(polar[ring]) * std::sin(azimuth)};
      g.vertices.push_back({n * 0.5f + Vec3(0, lift[ring], 0), n,
                            Vec2(static_cast<float>(s) / kSegments, 1 - static_cast<float>(ring) / (ringCount - 1))});
    }
  const auto at = [](int ring, int s) { return static_cast<uint16_t>(ring * (kSegments + 1) + s); };
  for (int ring = 0; ring + 1 < ringCount; ++ring)
    for (int s = 0; s < kSegments; ++s) {
      if (ring > 0 || polar[0] > 0) AddTriangle(g, base, at(ring, s), at(ring + 1, s), at(ring, s + 1));
      if (ring + 2 < ringCount || polar[ringCount - 1] < std::numbers::pi_v<float>)
        AddTriangle(g, base, at(ring, s + 1), at(ring + 1, s), at(ring + 1, s + 1));
    }
}

void AddSphere(PrimitiveGeometry& g) {
  float polar[kSphereRings + 1], lift[kSphereRings + 1];
  for (int i = 0; i <= kSphereRings; ++i) {
    polar[i] = std::numbers::pi_v<float> * i / kSphereRings;
    lift[i] = 0;
  }
  AddRings(g, polar, kSphereRings + 1, lift);
}

// Diameter 1, height 2 along y: two hemispheres centred at y = ±0.5, joined at their equators.
void AddCapsule(PrimitiveGeometry& g) {
  constexpr int kRings = 2 * (kCapRings + 1);
  float polar[kRings], lift[kRings];
  for (int i = 0; i <= kCapRings; ++i) {
    polar[i] = std::numbers::pi_v<float> / 2 * i / kCapRings;
    lift[i] = 0.5f;
    polar[kCapRings + 1 + i] = std::numbers::pi_v<float> / 2 * (1 + static_cast<float>(i) / kCapRings);
    lift[kCapRings + 1 + i] = -0.5f;
  }
  AddRings(g, polar, kRings, lift);
}

}  // namespace

PrimitiveGeometry BuildPrimitiveGeometry() {
  PrimitiveGeometry g;
  const std::pair<engine::PrimitiveShape, void (*)(PrimitiveGeometry&)> builders[] = {
      {engine::PrimitiveShape::Box, AddBox},
      {engine::PrimitiveShape::Sphere, AddSphere},
      {engine::PrimitiveShape::Capsule, AddCapsule},
      {engine::PrimitiveShape::Quad, AddQuad}};
  for (const auto& [shape, build] : builders) {
    ShapeRange& range = g.shapes[static_cast<size_t>(shape)];
    range.firstIndex = static_cast<uint32_t>(g.indices.size());
    build(g);
    range.indexCount = static_cast<uint32_t>(g.indices.size()) - range.firstIndex;
  }
  return g;
}

}  // namespace app::gl
