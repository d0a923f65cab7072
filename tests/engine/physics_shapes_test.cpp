/*
 * Checks overlap tests and ray casts on boxes and spheres, with distances picked just inside and
 * just outside contact. Box pairs are asked in both orders, since the answer must not depend on
 * which comes first. Shapes that merely touch count as overlapping, and a ray that starts inside a
 * shape has no entry.
 */
#include <gtest/gtest.h>

#include "engine/physics/shapes.hpp"

namespace engine {
namespace {

// Leaves the size at its default; the numbers in the tests below rest on that being a unit cube,
// 0.5 from center to face.
OrientedBox Cube(Vec3 center, Vec3 eulerDegrees) {
  return OrientedBox{.center = center, .axes = glm::mat3_cast(math::FromEuler(eulerDegrees))};
}

TEST(Shapes, BoxPairsOverlapUnlessSomeAxisSeparatesThem) {
  // Unit cubes. The last pair is the hard one: a cube turned about z and one turned about y meet edge to edge, so
  // only the cross product of those two edges (the x axis) can tell whether they touch.
  const struct {
    const char* name;
    OrientedBox a;
    OrientedBox b;
    bool overlap;
  } cases[] = {
      {"apart along x", Cube({0, 0, 0}, {}), Cube({1.01f, 0, 0}, {}), false},
      {"sharing a face", Cube({0, 0, 0}, {}), Cube({1, 0, 0}, {}), true},
      {"corner into a face", Cube({0, 0, 0}, {}), Cube({1.2f, 0, 0}, {0, 45, 0}), true},
      {"corner short of a face", Cube({0, 0, 0}, {}), Cube({1.25f, 0, 0}, {0, 45, 0}), false},
      {"edges crossing", Cube({0, 0, 0}, {0, 0, 45}), Cube({1.3f, 0, 0}, {0, 45, 0}), true},
      {"edges passing", Cube({0, 0, 0}, {0, 0, 45}), Cube({1.6f, 0, 0}, {0, 45, 0}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap) << c.name;
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

TEST(Shapes, SpheresAgainstBoxesAndSpheres) {
  const OrientedBox turned = Cube({0, 0, 0}, {0, 45, 0});
  // Beside the turned cube's corner along x (at 0.707) and beside its face along the diagonal (at 0.5).
  EXPECT_TRUE(Overlaps(Sphere{{1.0f, 0, 0}, 0.3f}, turned));
  EXPECT_FALSE(Overlaps(Sphere{{1.1f, 0, 0}, 0.3f}, turned));
  // The center is about 0.98995 from the origin, so 0.48995 from the face: a radius of 0.49 just
  // reaches it and 0.48 falls short.
  EXPECT_TRUE(Overlaps(turned, Sphere{{0.7f, 0, 0.7f}, 0.49f}));
  EXPECT_FALSE(Overlaps(turned, Sphere{{0.7f, 0, 0.7f}, 0.48f}));
  EXPECT_TRUE(Overlaps(Shape{Sphere{{0, 0, 0}, 1}}, Shape{Sphere{{2, 0, 0}, 1}}));
  EXPECT_FALSE(Overlaps(Shape{Sphere{{0, 0, 0}, 1}}, Shape{Sphere{{2.01f, 0, 0}, 1}}));
}

TEST(Shapes, RaysEnterThroughTheFaceTheyMeet) {
  // The faces along z are at 4.5 and 5.5, so a ray going back from z = 9 enters after 3.5.
  const OrientedBox box = Cube({0, 0, 5}, {});
  const struct {
    const char* name;
    Ray ray;
    // Empty when the ray must miss; the normal is then not compared.
    std::optional<float> distance;
    Vec3 normal;
  } cases[] = {
      {"head on", {{0, 0, 0}, {0, 0, 1}}, 4.5f, {0, 0, -1}},
      {"from behind", {{0, 0, 9}, {0, 0, -1}}, 3.5f, {0, 0, 1}},
      {"from above", {{0.2f, 3, 5}, {0, -1, 0}}, 2.5f, {0, 1, 0}},
      {"grazing an edge", {{0.5f, 0, 0}, {0, 0, 1}}, 4.5f, {0, 0, -1}},
      {"parallel beside", {{0.6f, 0, 0}, {0, 0, 1}}, std::nullopt, {}},
      {"pointing away", {{0, 0, 0}, {0, 0, -1}}, std::nullopt, {}},
      {"from inside", {{0, 0, 5}, {0, 0, 1}}, std::nullopt, {}},
      {"from the surface inward", {{0, 0, 4.5f}, {0, 0, 1}}, 0.0f, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    const std::optional<RayEntry> entry = IntersectRay(c.ray, box);
    ASSERT_EQ(entry.has_value(), c.distance.has_value()) << c.name;
    if (!entry) continue;
    EXPECT_FLOAT_EQ(entry->distance, *c.distance) << c.name;
    EXPECT_EQ(entry->normal, c.normal) << c.name;
  }

  const Sphere ball{{0, 0, 5}, 1};
  EXPECT_FLOAT_EQ(IntersectRay(Ray{{0, 0, 0}, {0, 0, 1}}, ball)->distance, 4.0f);
  EXPECT_FALSE(IntersectRay(Ray{{0, 0, 5}, {0, 0, 1}}, ball));
  EXPECT_FALSE(IntersectRay(Ray{{0, 0, 0}, {0, 0, -1}}, ball));
  EXPECT_FALSE(IntersectRay(Ray{{1.01f, 0, 0}, {0, 0, 1}}, ball));
}

}  // namespace
}  // namespace engine
