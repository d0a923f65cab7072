#include "app/render/primitive_mesh.hpp"

#include <cmath>
#include <numbers>

namespace app {
namespace {

using engine::Vec3;

// Rings and segments of the curved shapes: round enough at phone size, few enough to sort quickly.
constexpr int kSegments = 12;
constexpr int kSphereRings = 8;
constexpr int kCapRings = 4;  // per hemisphere of the capsule

void AddFace(PrimitiveMesh& mesh, std::initializer_list<MeshVertex> corners, const Vec3& normal) {
  MeshFace face;
  face.first = static_cast<uint16_t>(mesh.vertices.size());
  face.count = static_cast<uint8_t>(corners.size());
  face.normal = normal;
  mesh.vertices.insert(mesh.vertices.end(), corners);
  mesh.faces.push_back(face);
}

PrimitiveMesh MakeBox() {
  PrimitiveMesh mesh;
  mesh.tiled = true;
  // For each axis and side: the face's normal and two edge directions spanning it.
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3 u = axes[(axis + 1) % 3] * 0.5f;
    const Vec3 v = axes[(axis + 2) % 3] * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 n = axes[axis] * side;
      const Vec3 c = n * 0.5f;
      AddFace(mesh, {{c - u - v, n}, {c + u - v, n}, {c + u + v, n}, {c - u + v, n}}, n);
    }
  }
  return mesh;
}

PrimitiveMesh MakeQuad() {
  PrimitiveMesh mesh;
  mesh.tiled = true;
  mesh.twoSided = true;
  const Vec3 n{0, 0, -1};
  AddFace(mesh, {{{-0.5f, -0.5f, 0}, n}, {{0.5f, -0.5f, 0}, n}, {{0.5f, 0.5f, 0}, n}, {{-0.5f, 0.5f, 0}, n}}, n);
  return mesh;
}

// A point of a sphere of radius 0.5 whose centre is lifted by `lift` along y (the capsule's caps), at latitude
// `polar` (0 at the top) and longitude `azimuth`.
MeshVertex SpherePoint(float polar, float azimuth, float lift) {
  const Vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
  return {n * 0.5f + Vec3(0, lift, 0), n};
}

// Bands of a sphere between two latitudes, as quads (triangles at the poles). Each face's normal points from the
// centre through the middle of the face.
void AddBands(PrimitiveMesh& mesh, float polarFrom, float polarTo, int rings, float lift) {
  const float step = 2 * std::numbers::pi_v<float> / kSegments;
  for (int ring = 0; ring < rings; ++ring) {
    const float p0 = polarFrom + (polarTo - polarFrom) * ring / rings;
    const float p1 = polarFrom + (polarTo - polarFrom) * (ring + 1) / rings;
    for (int s = 0; s < kSegments; ++s) {
      const float a0 = step * s;
      const float a1 = step * (s + 1);
      const Vec3 normal = SpherePoint((p0 + p1) / 2, (a0 + a1) / 2, 0).normal;
      if (p0 <= 0)
        AddFace(mesh, {SpherePoint(0, 0, lift), SpherePoint(p1, a0, lift), SpherePoint(p1, a1, lift)}, normal);
      else if (p1 >= std::numbers::pi_v<float>)
        AddFace(mesh, {SpherePoint(p0, a1, lift), SpherePoint(p0, a0, lift), SpherePoint(p1, 0, lift)}, normal);
      else
        AddFace(mesh,
                {SpherePoint(p0, a1, lift), SpherePoint(p0, a0, lift), SpherePoint(p1, a0, lift),
                 SpherePoint(p1, a1, lift)},
                normal);
    }
  }
}

PrimitiveMesh MakeSphere() {
  PrimitiveMesh mesh;
  AddBands(mesh, 0, std::numbers::pi_v<float>, kSphereRings, 0);
  return mesh;
}

// Diameter 1, height 2 along y: two hemispheres centred at y = ±0.5 and the cylinder between them.
PrimitiveMesh MakeCapsule() {
  PrimitiveMesh mesh;
  const float half = std::numbers::pi_v<float> / 2;
  AddBands(mesh, 0, half, kCapRings, 0.5f);
  const float step = 2 * std::numbers::pi_v<float> / kSegments;
  for (int s = 0; s < kSegments; ++s) {
    const MeshVertex top0 = SpherePoint(half, step * s, 0.5f);
    const MeshVertex top1 = SpherePoint(half, step * (s + 1), 0.5f);
    const MeshVertex bottom0 = SpherePoint(half, step * s, -0.5f);
    const MeshVertex bottom1 = SpherePoint(half, step * (s + 1), -0.5f);
    AddFace(mesh, {top1, top0, bottom0, bottom1}, SpherePoint(half, step * (s + 0.5f), 0).normal);
  }
  AddBands(mesh, half, std::numbers::pi_v<float>, kCapRings, -0.5f);
  return mesh;
}

}  // namespace

const PrimitiveMesh& MeshOf(engine::PrimitiveShape shape) {
  static const PrimitiveMesh box = MakeBox();
  static const PrimitiveMesh sphere = MakeSphere();
  static const PrimitiveMesh capsule = MakeCapsule();
  static const PrimitiveMesh quad = MakeQuad();
  switch (shape) {
    case engine::PrimitiveShape::Box:
      return box;
    case engine::PrimitiveShape::Sphere:
      return sphere;
    case engine::PrimitiveShape::Capsule:
      return capsule;
    case engine::PrimitiveShape::Quad:
      return quad;
  }
  return box;
}

}  // namespace app
