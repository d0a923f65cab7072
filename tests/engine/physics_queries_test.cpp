/*
 * Ray casts, sphere overlaps and collider bounds are checked against small scenes whose answers
 * can be worked out by hand. The fixture owns the world; its helpers place boxes in it and reduce
 * a ray cast to the name of the object hit, so many expectations just compare strings. No test
 * here steps the world: queries run straight after objects are created, moved, disabled or
 * destroyed, and must see those changes at once. The last tests do without the fixture and check
 * shape and bounds arithmetic directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// Each axis may be off by the tolerance on its own, which absorbs the rounding that rotations
// leave behind. A failure is reported at these lines, not at the caller's.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A scene along the +Z axis, looked at by a ray from the origin: things are created far to near, so that only
// the distance can explain which one a ray reports.
class Queries : public ::testing::Test {
 protected:
  // The position is the middle of the box: at z = 5 with the default size it spans 4.5 to 5.5, so
  // a ray from the origin meets it at 4.5.
  BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}, int layer = LayerTable::kDefault) {
    GameObject& object = world.CreateObject(name);
    object.SetLayer(layer);
    object.transform().SetPosition(position);
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
  }
  BoxCollider& Trigger(const std::string& name, Vec3 position, int layer = LayerTable::kDefault) {
    BoxCollider& box = Box(name, position, {1, 1, 1}, layer);
    box.SetIsTrigger(true);
    return box;
  }

  // Name of the nearest object hit, or "" for none.
  std::string NearestAlongZ(float maxDistance = kUnlimitedDistance, LayerMask layers = kDefaultRaycastLayers,
                            QueryTriggers triggers = QueryTriggers::UseGlobalSetting) {
    const std::optional<RaycastHit> hit = Physics().Raycast(kAlongZ, maxDistance, layers, triggers);
    return hit ? hit->gameObject()->Name() : "";
  }

  PhysicsWorld& Physics() { return world.Physics(); }

  // The origin is zero and the direction has length 1, so the distance of a hit equals the z of
  // the point hit.
  static constexpr Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};
  SteppingWorld world;
};

TEST_F(Queries, RayPassesThroughIgnoreRaycastAndStopsAtTheNearestHit) {
  Box("floor", {0, 0, 10});
  Box("wall", {0, 0, 5});
  Trigger("room volume", {0, 0, 2}, LayerTable::kIgnoreRaycast);

  const std::optional<RaycastHit> hit = Physics().Raycast(kAlongZ, 1000.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->Name(), "wall");
  EXPECT_EQ(hit->transform(), &hit->collider->transform());
  EXPECT_FLOAT_EQ(hit->distance, 4.5f);
  ExpectNear(hit->point, {0, 0, 4.5f});
  ExpectNear(hit->normal, {0, 0, -1});

  // The volume's front face is at 1.5, ahead of the wall's at 4.5, so it wins as soon as the mask
  // admits its layer. Without the Default layer it is still found, and an empty mask matches
  // nothing.
  EXPECT_EQ(NearestAlongZ(kUnlimitedDistance, kAllLayers), "room volume");
  EXPECT_EQ(NearestAlongZ(kUnlimitedDistance, kAllLayers & ~world.Layers().GetMask({"Default"})), "room volume");
  EXPECT_EQ(NearestAlongZ(kUnlimitedDistance, 0), "");
}

TEST_F(Queries, RaycastAllReportsEveryHitNearestFirst) {
  Box("far", {0, 0, 9});
  Box("near", {0, 0, 3});
  Trigger("ignored", {0, 0, 1}, LayerTable::kIgnoreRaycast);
  Box("middle", {0, 0, 6});
  Box("aside", {5, 0, 6});

  std::vector<std::string> names;
  std::vector<float> distances;
  for (const RaycastHit& hit : Physics().RaycastAll(kAlongZ)) {
    names.push_back(hit.gameObject()->Name());
    distances.push_back(hit.distance);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"near", "middle", "far"}));
  // Exact comparison works because these halves have exact float values.
  EXPECT_EQ(distances, (std::vector<float>{2.5f, 5.5f, 8.5f}));
  // The limit applies to where the ray enters: "middle" counts with its face at 5.5 although it
  // extends to 6.5, while "far" at 8.5 is cut off.
  EXPECT_EQ(Physics().RaycastAll(kAlongZ, 6.0f).size(), 2u);
}

TEST_F(Queries, MaxDistanceReachesExactlyThatFar) {
  Box("wall", {0, 0, 5});  // front face at 4.5
  // The limit is inclusive, so 4.5 just reaches the wall and 4.49 does not. Zero and negative
  // limits find nothing.
  const struct {
    float maxDistance;
    const char* expected;
  } cases[] = {
      {4.49f, ""}, {4.5f, "wall"}, {1000.0f, "wall"}, {kUnlimitedDistance, "wall"}, {0.0f, ""}, {-1.0f, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestAlongZ(c.maxDistance), c.expected) << "max " << c.maxDistance;
}

TEST_F(Queries, TriggersCountAsTheGlobalSettingOrTheQuerySays) {
  Box("wall", {0, 0, 5});
  Trigger("volume", {0, 0, 2});
  const struct {
    bool global;
    QueryTriggers query;
    const char* expected;
  } cases[] = {
      {true, QueryTriggers::UseGlobalSetting, "volume"},
      {false, QueryTriggers::UseGlobalSetting, "wall"},
      {false, QueryTriggers::Hit, "volume"},
      {true, QueryTriggers::Ignore, "wall"},
  };
  // The default has to be read before the loop, which overwrites the setting in each round.
  EXPECT_TRUE(Physics().QueriesHitTriggers());
  for (const auto& c : cases) {
    Physics().SetQueriesHitTriggers(c.global);
    EXPECT_EQ(NearestAlongZ(kUnlimitedDistance, kDefaultRaycastLayers, c.query), c.expected)
        << "global " << c.global << ", query " << static_cast<int>(c.query);
    // The small sphere sits inside the volume, which spans 1.5 to 2.5, and far from the wall, so
    // the count is 1 exactly when triggers count.
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 2}, 0.1f, kAllLayers, c.query).size(),
              std::string(c.expected) == "volume" ? 1u : 0u);
  }
}

TEST_F(Queries, RotatedAndScaledBoxesAreHitWhereTheyReallyAre) {
  // Twice as long along its own x, turned 45 degrees about up: a ray along +Z meets its turned -z face.
  BoxCollider& turned = Box("turned", {0, 0, 10});
  turned.transform().SetLocalScale({2, 1, 1});
  turned.transform().SetEulerAngles({0, 45, 0});
  const float s = std::sqrt(0.5f);
  std::optional<RaycastHit> hit = Physics().Raycast(kAlongZ);
  ASSERT_TRUE(hit);
  // The turned face lies 0.5 from the centre along its normal. The ray meets it at 45 degrees, so
  // it hits 0.5 / s, about 0.707, before the centre, at about 9.293.
  EXPECT_NEAR(hit->distance, 10.0f - 0.5f / s, 1e-4f);
  ExpectNear(hit->normal, {-s, 0, -s});
  const Bounds bounds = turned.WorldBounds();
  ExpectNear(bounds.Center(), {0, 0, 10});
  // The half sizes 1 (scaled) and 0.5 both project onto x and z by s, giving 1.5 * s, about 1.06.
  ExpectNear(bounds.Extents(), {1.5f * s, 0.5f, 1.5f * s});
  // A ray down through the corner of its bounds, clear of the box itself.
  EXPECT_TRUE(bounds.Contains({0.9f, 0, 10.9f}));
  // Measured along the box's turned z axis this point is 1.8 * s, about 1.27, from the centre,
  // beyond the half depth of 0.5.
  EXPECT_FALSE(Physics().Raycast(Ray{{0.9f, 5, 10.9f}, {0, -1, 0}}));

  // A scaled parent scales the box and moves its centre.
  turned.gameObject().SetActive(false);
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({0, 0, 5});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = world.CreateObject("child", &parent.transform());
  // The parent's scale doubles the offset to 0.5 and the half size to 1, so the centre lands at
  // 5.5 and the front face at 4.5.
  child.AddComponent<BoxCollider>().SetCenter({0, 0, 0.25f});
  hit = Physics().Raycast(kAlongZ);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), &child);
  EXPECT_FLOAT_EQ(hit->distance, 4.5f);
}

TEST_F(Queries, SphereRadiusGrowsWithTheLargestScale) {
  GameObject& ball = world.CreateObject("ball");
  ball.transform().SetPosition({0, 0, 10});
  // Only the magnitude of the largest scale matters: the default radius 0.5 times 3 is 1.5, so the
  // ray hits at 8.5.
  ball.transform().SetLocalScale({1, -3, 1});
  SphereCollider& sphere = ball.AddComponent<SphereCollider>();
  std::optional<RaycastHit> hit = Physics().Raycast(kAlongZ);
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->distance, 8.5f);
  ExpectNear(hit->normal, {0, 0, -1});
  ExpectNear(sphere.WorldBounds().Extents(), {1.5f, 1.5f, 1.5f});
}

TEST_F(Queries, RaysDoNotSeeTheColliderTheyStartIn) {
  Box("wall", {0, 0, 5});
  // The shell spans -1 to 1 around the ray's origin. Its far side at z = 1 is not reported either,
  // or it would hide the wall.
  Box("shell", {0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(NearestAlongZ(), "wall");
}

TEST_F(Queries, SeeTransformsAsTheyAreNowAndOnlyCollidersThatTakePart) {
  BoxCollider& crate = Box("crate", {0, 0, 5});
  crate.transform().SetPosition({0, 0, 3});  // no step in between
  EXPECT_FLOAT_EQ(Physics().Raycast(kAlongZ)->distance, 2.5f);
  crate.SetEnabled(false);
  EXPECT_EQ(NearestAlongZ(), "");
  crate.SetEnabled(true);
  crate.gameObject().SetActive(false);
  EXPECT_EQ(NearestAlongZ(), "");
  // Active again first, so that only the destruction can explain the miss that follows.
  crate.gameObject().SetActive(true);
  world.DestroyImmediate(crate.gameObject());
  EXPECT_EQ(NearestAlongZ(), "");
}

TEST_F(Queries, HitRecordOutlivesItsColliderSafely) {
  Box("crate", {0, 0, 5});
  // The record is copied out of the result. Its collider reads as null once the object is
  // destroyed, and the two accessors follow it.
  const RaycastHit hit = *Physics().Raycast(kAlongZ);
  world.DestroyImmediate(hit.collider->gameObject());
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_EQ(hit.gameObject(), nullptr);
  EXPECT_EQ(hit.transform(), nullptr);
}

TEST_F(Queries, SphereOverlapFindsWhatTouchesOnTheAskedLayers) {
  constexpr int kObstacles = 9;
  ASSERT_TRUE(world.Layers().Define(kObstacles, "Ghost Obstacle"));
  Box("chair", {1.4f, 0, 0}, {2, 2, 2}, kObstacles);   // its face is 0.4 from the origin: touching
  Box("table", {-2.0f, 0, 0}, {2, 2, 2}, kObstacles);  // 1.0 away
  Box("lamp", {0, 0.5f, 0}, {1, 1, 1});                // near, but on another layer
  Box("plant", {0, 0, -0.8f}, {1, 1, 1}, kObstacles);  // reaches to 0.3 from the origin
  // Along its turned thin axis the shelf starts about 0.68 from the origin, outside the 0.4
  // radius, while the nearest corner of its bounds is only about 0.18 away.
  BoxCollider& shelf = Box("shelf", {0.55f, 0, 0.55f}, {1, 1, 0.2f}, kObstacles);
  shelf.transform().SetEulerAngles({0, 45, 0});  // its bounds reach the sphere, its turned box does not

  std::vector<std::string> names;
  for (Collider* c : Physics().OverlapSphere({0, 0, 0}, 0.4f, world.Layers().GetMask({"Ghost Obstacle"})))
    names.push_back(c->Name());
  // The chair comes first although the plant is nearer, so the result is not sorted by distance.
  EXPECT_EQ(names, (std::vector<std::string>{"chair", "plant"}));
  // Without a mask the lamp joins in, as its lower face passes through the origin; the table stays
  // out of reach.
  EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 0.4f).size(), 3u);
  EXPECT_TRUE(Physics().OverlapSphere({0, 0, 0}, -1.0f).empty());
}

TEST(Colliders, BoxCornersFollowTheTransformChain) {
  SteppingWorld world;
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({3, 1, -2});
  parent.transform().SetEulerAngles({10, 70, 30});
  // The parent's scale is uniform on purpose: an uneven one above a rotated child would shear the
  // box, and no oriented box could match its corners.
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = world.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({0.5f, -1, 0.25f});
  child.transform().SetLocalEulerAngles({40, 0, 15});
  child.transform().SetLocalScale({1, 0.5f, 3});
  auto& box = child.AddComponent<BoxCollider>();
  box.SetCenter({0.1f, 0.2f, -0.3f});
  box.SetSize({1, 2, 0.5f});

  const auto shape = std::get<OrientedBox>(box.WorldShape());
  // Bits 0, 1 and 2 of the index choose the sign on x, y and z; corner 5 is (1, -1, 1). Using the
  // same signs on both sides checks the direction of the axes too, not just the set of corners.
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
    const Vec3 local = box.Center() + sign * box.Size() * 0.5f;
    const Vec3 inWorld = shape.center + shape.axes * (sign * shape.halfExtents);
    ExpectNear(inWorld, child.transform().TransformPoint(local));
  }
}

TEST(Bounds, ContainsPointsOnFacesEdgesAndCorners) {
  const Bounds room{{-2, 0, -1}, {2, 3, 1}};
  EXPECT_EQ(room.Center(), Vec3(0, 1.5f, 0));
  EXPECT_EQ(room.Extents(), Vec3(2, 1.5f, 1));
  EXPECT_EQ(room.Size(), Vec3(4, 3, 2));
  const struct {
    Vec3 point;
    bool inside;
  } cases[] = {
      {{0, 1, 0}, true},       {{2, 1, 0}, true},        {{-2, 1, 0}, true},
      {{0, 3, 0}, true},       {{2, 3, 1}, true},        {{-2, 0, -1}, true},
      {{2.001f, 1, 0}, false}, {{0, -0.001f, 0}, false}, {{0, 1, 1.001f}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(room.Contains(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
  // Touching counts as intersecting: both boxes share x = 2, and a gap of 0.01 is enough to part
  // them.
  EXPECT_TRUE(room.Intersects(Bounds{{2, 0, 0}, {3, 1, 1}}));  // sharing a face
  EXPECT_FALSE(room.Intersects(Bounds{{2.01f, 0, 0}, {3, 1, 1}}));
}

TEST(Bounds, OfABoxColliderIncludeItsFaces) {
  SteppingWorld world;
  GameObject& room = world.CreateObject("room");
  room.transform().SetPosition({10, 0, 0});
  auto& box = room.AddComponent<BoxCollider>();
  box.SetCenter({0, 1.5f, 0});
  box.SetSize({4, 3, 2});
  const Bounds bounds = box.WorldBounds();
  // The centre is offset from the object: x is 10 plus or minus 2, and y is 1.5 plus or minus 1.5.
  EXPECT_EQ(bounds.min, Vec3(8, 0, -1));
  EXPECT_EQ(bounds.max, Vec3(12, 3, 1));
  EXPECT_TRUE(bounds.Contains({12, 3, 1}));
}

}  // namespace
}  // namespace engine
