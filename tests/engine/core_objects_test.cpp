/*
 * Checks transforms, object lookups, layers and the world's per-frame services. Most tests build a
 * small hierarchy in a SteppingWorld of their own, so they share no objects. Time and pointer
 * input change only when a frame is stepped, so those tests set values first, step, and then read.
 * The expected vectors are worked out by hand and compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// Unrelated to Behaviour by inheritance, so a lookup by this type has to discover whether a
// component also implements it.
struct IHighlight {
  virtual ~IHighlight() = default;
  virtual void Highlight() = 0;
};

class Lampshade : public Behaviour, public IHighlight {
 public:
  int highlights = 0;
  void Highlight() override { ++highlights; }
};

class Plain : public Behaviour {};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldAndLocalValuesFollowTheParentChain) {
  SteppingWorld world;
  Transform& parent = world.CreateObject("parent").transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = world.CreateObject("child", &parent).transform();
  child.SetLocalPosition({0, 0, 1});

  // +90 degrees about up turns forward (+Z) into right (+X); scale 2 doubles the offset.
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  // This goes the opposite way, from world to local. The offset from the parent is (0, 5, 0),
  // which a turn about up leaves alone, and dividing by the scale of 2 gives 2.5.
  child.SetPosition({10, 5, 0});
  ExpectNear(child.LocalPosition(), {0, 2.5f, 0});
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocalValuesAsAsked) {
  SteppingWorld world;
  Transform& a = world.CreateObject("a").transform();
  a.SetPosition({5, 0, 0});
  Transform& b = world.CreateObject("b").transform();
  b.SetPosition({1, 1, 1});

  // The world position stays (1, 1, 1), so the local one becomes (1, 1, 1) - (5, 0, 0) = (-4, 1,
  // 1). The parent has no rotation or scale to take into account.
  b.SetParent(&a, /*keepWorld=*/true);
  ExpectNear(b.Position(), {1, 1, 1});
  ExpectNear(b.LocalPosition(), {-4, 1, 1});
  // Here the local values stay as they are and, with no parent left, are read as world values.
  b.SetParent(nullptr, /*keepWorld=*/false);
  ExpectNear(b.Position(), {-4, 1, 1});
  EXPECT_FALSE(a.SetParent(&a));  // no cycles
}

TEST(Transform, EulerAnglesRoundTrip) {
  // The X angles keep clear of 90 and 270 degrees, where different Y and Z pairs describe the same
  // rotation and a round trip need not return the original numbers.
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 200, 30}, {350, 90, 0}, {45, 135, 270}};
  for (const Vec3& euler : cases) {
    const Quat q = math::FromEuler(euler);
    ExpectNear(math::ToEuler(q), euler, 1e-2f);
  }
  // Z is applied first, then X, then Y.
  const Quat q = math::FromEuler({90, 90, 0});
  // X turns forward to down, (0, -1, 0), and the turn about Y then leaves it there. With Y first,
  // forward would become right, (1, 0, 0), and the turn about X would not move it.
  ExpectNear(q * math::kForward, {0, -1, 0});
}

TEST(Transform, FindByPathAndLookRotation) {
  SteppingWorld world;
  Transform& house = world.CreateObject("House").transform();
  Transform& room = world.CreateObject("Room 1", &house).transform();
  Transform& lamp = world.CreateObject("Lamp", &room).transform();
  // The path starts below the object searched from, so "House" is not part of it. Names may
  // contain spaces, and a slash separates the levels.
  EXPECT_EQ(house.Find("Room 1/Lamp"), &lamp);
  EXPECT_EQ(house.Find("Room 1/None"), nullptr);

  // LookAt takes a point and not a direction, hence the lamp's own position is added.
  lamp.LookAt(lamp.Position() + Vec3(-1, 0, 0));
  ExpectNear(lamp.Forward(), {-1, 0, 0});
}

TEST(Lookup, ByTypeActiveOnlyOrIncludingInactive) {
  SteppingWorld world;
  world.CreateObject("a").AddComponent<Plain>();
  GameObject& hidden = world.CreateObject("hidden");
  hidden.AddComponent<Plain>();
  // The component was added while the object was active, so it has already been awake. The default
  // search leaves it out all the same.
  hidden.SetActive(false);

  EXPECT_EQ(world.FindObjectsOfType<Plain>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Plain>(/*includeInactive=*/true).size(), 2u);
  EXPECT_EQ(world.FindObjectOfType<Plain>()->Name(), "a");
}

TEST(Lookup, ByInterfaceTagAndChildren) {
  SteppingWorld world;
  GameObject& root = world.CreateObject("root");
  GameObject& mid = world.CreateObject("mid", &root.transform());
  GameObject& deep = world.CreateObject("deep", &mid.transform());
  GameObject& sibling = world.CreateObject("sibling", &root.transform());
  auto& deepShade = deep.AddComponent<Lampshade>();
  auto& siblingShade = sibling.AddComponent<Lampshade>();
  sibling.SetTag("Player");

  // Depth first: the whole "mid" branch before "sibling".
  EXPECT_EQ(root.GetComponentInChildren<IHighlight>(), &deepShade);
  EXPECT_EQ(world.FindObjectsOfType<IHighlight>().size(), 2u);
  EXPECT_EQ(world.FindWithTag("Player"), &sibling);

  // Hiding mid hides deep along with it, so the search passes over that branch and finds the
  // sibling's component.
  mid.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<IHighlight>(), &siblingShade);
  EXPECT_EQ(root.GetComponentInChildren<IHighlight>(/*includeInactive=*/true), &deepShade);
  // The search upward begins at the object itself, and finds its component although deep is
  // inactive at this point.
  EXPECT_EQ(deep.GetComponentInParent<Lampshade>(), &deepShade);
}

TEST(Lookup, RefToAnInterfaceReadsEmptyWithItsObject) {
  SteppingWorld world;
  GameObject& o = world.CreateObject("o");
  // Only an interface pointer is handed over, yet the reference must still read empty once the
  // object behind it is gone.
  Ref<IHighlight> ref = static_cast<IHighlight*>(&o.AddComponent<Lampshade>());
  ref->Highlight();
  EXPECT_TRUE(ref);
  world.Destroy(o);
  world.StepFrame();
  EXPECT_FALSE(ref);
}

TEST(Layers, BuiltInNamesAndGameDefinedLayers) {
  LayerTable layers;
  EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), 2);
  EXPECT_TRUE(layers.Define(9, "Ghost Obstacle"));
  EXPECT_FALSE(layers.Define(10, "Ghost Obstacle"));  // a name names one layer
  EXPECT_FALSE(layers.Define(32, "Too far"));
  // The unknown name adds no bit and does not spoil the rest: 1 + 512 = 513.
  EXPECT_EQ(layers.GetMask({"Default", "Ghost Obstacle", "Unknown"}), (1u << 0) | (1u << 9));
  EXPECT_EQ(layers.LayerToName(9), "Ghost Obstacle");
  EXPECT_EQ(layers.NameToLayer("Nope"), -1);
}

TEST(Services, RandomRangesAndSeeding) {
  Random a(42), b(42);
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is excluded for integers, so only 0, 1 and 2 can come up. The float range
    // below allows its upper bound.
    const int r = a.Range(0, 3);
    EXPECT_EQ(r, b.Range(0, 3));
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 3);
    const float f = a.Range(-1.0f, 1.0f);
    // The result is dropped, but the draw is needed: both generators must advance by the same
    // steps or the next integers would differ.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    // Shows that 2, the highest value allowed, does occur, which the bounds checks alone would not
    // reveal.
    sawTop |= r == 2;
  }
  EXPECT_TRUE(sawTop);
  EXPECT_EQ(a.Range(5, 5), 5);  // empty range
}

TEST(Services, TimeScalesAndRefusesBadValues) {
  SteppingWorld world;
  world.StepFrame();
  world.Time().SetTimeScale(0.5f);
  // NaN and the negative value are refused and leave the scale at 0.5. With the first frame at
  // full speed, the total time is 1 + 0.5 = 1.5 frame times.
  world.Time().SetTimeScale(NAN);
  world.Time().SetTimeScale(-1);
  world.StepFrame();
  EXPECT_FLOAT_EQ(world.Time().DeltaTime(), SteppingWorld::kFrameTime * 0.5f);
  EXPECT_NEAR(world.Time().Time(), SteppingWorld::kFrameTime * 1.5, 1e-6);
  EXPECT_EQ(world.Time().FrameCount(), 2u);
  world.Step(NAN);  // a broken clock reading counts as a zero-length frame
  EXPECT_EQ(world.Time().DeltaTime(), 0.0f);
}

TEST(Services, PointerIsLatchedOncePerFrame) {
  SteppingWorld world;
  Input& input = world.Pointer();
  // Press and release both arrive before a frame is stepped. Each must be remembered until then,
  // since looking only at the latest state would miss the tap.
  input.SetPointer(true, {10, 20});
  input.SetPointer(false, {10, 20});  // a tap faster than a frame
  world.StepFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerUp());
  world.StepFrame();
  EXPECT_FALSE(input.PointerDown());
  EXPECT_FALSE(input.PointerHeld());

  input.SetPointer(true, {1, 2});
  world.StepFrame();
  EXPECT_TRUE(input.PointerDown());
  // The press is reported for one frame only, while held stays true until the release is latched.
  world.StepFrame();
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), Vec2(1, 2));
  input.SetPointer(false, {3, 4});
  world.StepFrame();
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
}

TEST(Services, LogPrintsLevelsAndCaptures) {
  // The capture has to exist before the lines are logged. It receives them even with echo off,
  // with their markup unchanged.
  LogCapture capture;
  Log::SetEcho(false);
  Log::Info("<b>Room</b>: Player entered");
  Log::Exception("NullReferenceException", "Player destination transform is null");
  Log::SetEcho(true);
  EXPECT_TRUE(capture.Contains("<b>Room</b>: Player entered"));
  EXPECT_EQ(capture.Texts(LogLevel::Exception),
            std::vector<std::string>{"NullReferenceException: Player destination transform is null"});
}

}  // namespace
}  // namespace engine
