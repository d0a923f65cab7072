#include "app/render/primitive_mesh.hpp"

#include <cmath>
#include <numbers>

namespace app {
namespace {

using engine::Vec3;

// Segments around, and rings from pole to pole, of the curved shapes at each detail. Every face costs the
// software renderer about a microsecond whatever its size, so a small sphere gets few.
struct Tessellation {
  int segments;
  int sphereRings;
  int capRings;  // per hemisphere of the capsule
};
constexpr Tessellation kTessellation[] = {{6, 4, 2}, {8, 6, 3}, {12, 8, 4}};  // Low, Medium, High
// Pixels of radius on screen from which a curved shape is drawn at Medium and at High detail.
constexpr float kMediumFromPixels = 20;
constexpr float kHighFromPixels = 60;

void AddFace(PrimitiveMesh& mesh, std::initializer_list<Vec3> corners, const Vec3& normal) {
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
  mesh.boundingRadius = std::sqrt(3.0f) / 2;
  // For each axis and side: the face's normal and two edge directions spanning it.
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3 u = axes[(axis + 1) % 3] * 0.5f;
    const Vec3 v = axes[(axis + 2) % 3] * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 n = axes[axis] * side;
      const Vec3 c = n * 0.5f;
      AddFace(mesh, {c - u - v, c + u - v, c + u + v, c - u + v}, n);
    }
  }
  return mesh;
}

PrimitiveMesh MakeQuad() {
  PrimitiveMesh mesh;
  mesh.tiled = true;
  mesh.twoSided = true;
  mesh.boundingRadius = std::sqrt(2.0f) / 2;
  const Vec3 n{0, 0, -1};
  AddFace(mesh, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}, n);
  return mesh;
}

// The unit direction at latitude `polar` (0 at the top) and longitude `azimuth`.
Vec3 Direction(float polar, float azimuth) {
  return {std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
}

// A point of a sphere of radius 0.5 whose centre is lifted by `lift` along y (the capsule's caps).
Vec3 SpherePoint(float polar, float azimuth, float lift) {
  return Direction(polar, azimuth) * 0.5f + Vec3(0, lift, 0);
}

// Bands of a sphere between two latitudes, as quads (triangles at the poles). Each face's normal points from the
// centre through the middle of the face.
void AddBands(PrimitiveMesh& mesh, float polarFrom, float polarTo, int rings, int segments, float lift) {
  const float step = 2 * std::numbers::pi_v<float> / segments;
  for (int ring = 0; ring < rings; ++ring) {
    const float p0 = polarFrom + (polarTo - polarFrom) * ring / rings;
    const float p1 = polarFrom + (polarTo - polarFrom) * (ring + 1) / rings;
    for (int s = 0; s < segments; ++s) {
      const float a0 = step * s;
      const float a1 = step * (s + 1);
      const Vec3 normal = Direction((p0 + p1) / 2, (a0 + a1) / 2);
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

PrimitiveMesh MakeSphere(const Tessellation& t) {
  PrimitiveMesh mesh;
  mesh.boundingRadius = 0.5f;
  AddBands(mesh, 0, std::numbers::pi_v<float>, t.sphereRings, t.segments, 0);
  return mesh;
}

// Diameter 1, height 2 along y: two hemispheres centred at y = ±0.5 and the cylinder between them.
PrimitiveMesh MakeCapsule(const Tessellation& t) {
  PrimitiveMesh mesh;
  mesh.boundingRadius = 1;
  const float half = std::numbers::pi_v<float> / 2;
  AddBands(mesh, 0, half, t.capRings, t.segments, 0.5f);
  const float step = 2 * std::numbers::pi_v<float> / t.segments;
  for (int s = 0; s < t.segments; ++s) {
    const Vec3 top0 = SpherePoint(half, step * s, 0.5f);
    const Vec3 top1 = SpherePoint(half, step * (s + 1), 0.5f);
    const Vec3 bottom0 = SpherePoint(half, step * s, -0.5f);
    const Vec3 bottom1 = SpherePoint(half, step * (s + 1), -0.5f);
    AddFace(mesh, {top1, top0, bottom0, bottom1}, Direction(half, step * (s + 0.5f)));
  }
  AddBands(mesh, half, std::numbers::pi_v<float>, t.capRings, t.segments, -0.5f);
  return mesh;
}

}  // namespace

MeshDetail DetailFor(float pixelRadius) {
  if (pixelRadius >= kHighFromPixels) return MeshDetail::High;
  if (pixelRadius >= kMediumFromPixels) return MeshDetail::Medium;
  return MeshDetail::Low;
}

const PrimitiveMesh& MeshOf(engine::PrimitiveShape shape, MeshDetail detail) {
  static const PrimitiveMesh box = MakeBox();
  static const PrimitiveMesh quad = MakeQuad();
  static const PrimitiveMesh spheres[] = {MakeSphere(kTessellation[0]), MakeSphere(kTessellation[1]),
                                          MakeSphere(kTessellation[2])};
  static const PrimitiveMesh capsules[] = {MakeCapsule(kTessellation[0]), MakeCapsule(kTessellation[1]),
                                           MakeCapsule(kTessellation[2])};
  const int level = static_cast<int>(detail);
  switch (shape) {
    case engine::PrimitiveShape::Box:
      return box;
    case engine::PrimitiveShape::Sphere:
      return spheres[level];
    case engine::PrimitiveShape::Capsule:
      return capsules[level];
    case engine::PrimitiveShape::Quad:
      return quad;
  }
  return box;
}

}  // namespace app
