/*
 * Steps rotation tweens and rotation shakes frame by frame and compares the poses, for the most
 * part as angles from the start rotation. The tween tests ask for the shorter arc and a landing on
 * the target, in local and in world space. For shakes, OffsetDegrees turns a pose into a rotation
 * vector, which the parameterised suite holds against a limit for each axis and
 * OpeningAndClosingSwing uses to compare the two ends of a shake. One second is 60 steps, so a 1.2
 * s shake takes 72.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "engine/testing/stepping_world.hpp"
#include "engine/tween/tween_manager.hpp"

namespace engine {
namespace {

class TweenRotate : public ::testing::Test {
 protected:
  SteppingWorld world;
  TweenManager& tweens = world.Tweens();
};

TEST_F(TweenRotate, LocalEulerTargetsTakeTheShortestWay) {
  struct Case {
    const char* what;
    Vec3 from;
    Vec3 to;
    float turn;  // degrees the shortest way
  };
  const Case cases[] = {
      {"across zero, up", {0, 350, 0}, {0, 10, 0}, 20},
      {"across zero, down", {0, 10, 0}, {0, 350, 0}, 20},
      {"just under half a turn", {0, 0, 0}, {0, 179, 0}, 179},
      {"just over half a turn goes the other way", {0, 0, 0}, {0, 181, 0}, 179},
      {"a needle sweep about z", {0, 0, -60}, {0, 0, 60}, 120},
      {"a door swinging open", {0, 90, 0}, {0, 180, 0}, 90},
      {"several axes at once",
       {30, 0, 0},
       {0, 200, 0},
       math::Angle(math::FromEuler({30, 0, 0}), math::FromEuler({0, 200, 0}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Guards the table itself: the shortest way is at most half a turn, so 0 to 181 is listed as
    // 360 − 181 = 179.
    ASSERT_LE(c.turn, 180.0f);
    Transform& object = world.CreateObject("turned").transform();
    object.SetLocalEulerAngles(c.from);
    const Quat start = object.LocalRotation();
    const Quat target = math::FromEuler(c.to);
    tweens.LocalRotate(object, c.to, 1.0f, {.easing = Ease::Linear});

    // Linear progress along one arc: the angle from the start grows and the angle to the target shrinks, and the
    // two always add up to the turn.
    float lastFromStart = 0;
    for (int frame = 1; frame <= 60; ++frame) {
      world.StepFrame();
      const float fromStart = math::Angle(start, object.LocalRotation());
      const float toTarget = math::Angle(object.LocalRotation(), target);
      ASSERT_GE(fromStart, lastFromStart - 0.05f) << "frame " << frame;
      // A pose off the arc would make the two angles add up to more than the turn, so this catches
      // a detour.
      ASSERT_NEAR(fromStart + toTarget, c.turn, 0.1f) << "frame " << frame;
      ASSERT_NEAR(fromStart, c.turn * static_cast<float>(frame) / 60, 0.1f) << "frame " << frame;
      lastFromStart = fromStart;
    }
    EXPECT_LT(math::Angle(object.LocalRotation(), target), 0.05f);
  }
}

TEST_F(TweenRotate, WorldRotationUnderARotatedParentLandsOnTheTarget) {
  Transform& parent = world.CreateObject("parent").transform();
  parent.SetEulerAngles({0, 120, 0});
  Transform& child = world.CreateObject("child", &parent).transform();
  child.SetEulerAngles({0, 350, 0});
  const Quat start = child.Rotation();
  // Both signs of a quaternion name one orientation; the turn is the short one either way.
  const Quat target = -math::FromEuler({0, 10, 0});
  int arrived = 0;
  tweens.Rotate(child, target, 0.5f, {.onComplete = [&] { ++arrived; }});
  float largest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    world.StepFrame();
    largest = std::max(largest, math::Angle(start, child.Rotation()));
  }
  EXPECT_EQ(arrived, 1);
  EXPECT_LT(math::Angle(child.Rotation(), target), 0.05f);
  // From 350 to 10 is 20° the short way. The long way would pass through 180°, so the largest
  // angle tells them apart where the final pose could not.
  EXPECT_NEAR(largest, 20.0f, 0.05f);
}

TEST_F(TweenRotate, AnOvershootingEaseTurnsPastTheTargetAndBack) {
  Transform& door = world.CreateObject("door").transform();
  tweens.LocalRotate(door, {0, 90, 0}, 1.0f, {.easing = Ease::OutBack});
  float largest = 0;
  for (int frame = 0; frame < 60; ++frame) {
    world.StepFrame();
    // The constructor takes w first, so this is the identity, the rotation the door starts with.
    largest = std::max(largest, math::Angle(Quat(1, 0, 0, 0), door.LocalRotation()));
  }
  // These bounds allow a peak about 6 to 17 % beyond the 90° turn. Clamping the eased progress at
  // 1 would fail the lower one.
  EXPECT_GT(largest, 95.0f);
  EXPECT_LT(largest, 105.0f);
  EXPECT_NEAR(door.LocalEulerAngles().y, 90.0f, 0.01f);
}

// The turn from `start` to `current` as a rotation vector in degrees (axis × angle).
Vec3 OffsetDegrees(const Quat& start, const Quat& current) {
  // The turn is taken in the start's own frame, so that start * delta gives current. Normalising
  // keeps w and the vector part the cosine and sine of half the angle.
  Quat delta = glm::normalize(glm::inverse(start) * current);
  // With w at or above zero the half angle is at most 90°, so the result is the turn of 180° or
  // less and not its long counterpart.
  if (delta.w < 0) delta = -delta;
  const Vec3 axis{delta.x, delta.y, delta.z};
  const float sinHalf = glm::length(axis);
  // With next to no turn the axis is undefined, and the division below would be by zero or nearly
  // so.
  if (sinHalf < 1e-7f) return Vec3(0);
  // For 8° about x, sinHalf is sin 4° ≈ 0.0698 and w ≈ 0.9976; atan2 gives 4°, doubled to 8 in x.
  return axis / sinHalf * glm::degrees(2 * std::atan2(sinHalf, delta.w));
}

struct ShakeCase {
  const char* what;
  // The limit in degrees for each axis of the rotation vector; an axis with 0 must not turn.
  Vec3 strength;
  ShakeOptions shake;
};

class TweenShake : public ::testing::TestWithParam<ShakeCase> {
 protected:
  SteppingWorld world;
  TweenManager& tweens = world.Tweens();
};

TEST_P(TweenShake, StaysWithinStrengthAndEndsExactlyAtTheStartRotation) {
  const ShakeCase& c = GetParam();
  Transform& parent = world.CreateObject("room").transform();
  // A turned parent makes local and world rotation differ, so a shake applied in the wrong space
  // would show.
  parent.SetEulerAngles({0, 45, 0});
  Transform& object = world.CreateObject("vase", &parent).transform();
  object.SetLocalEulerAngles({10, 30, 0});
  const Quat start = object.LocalRotation();
  int completes = 0;
  const TweenHandle shake =
      tweens.ShakeRotation(object, 1.2f, c.strength, c.shake, {.onComplete = [&] { ++completes; }});

  float largest = 0;
  // Stops at frame 71 of 72, so that the shake is still active afterwards and the last frame can
  // be checked alone.
  for (int frame = 1; frame < 72; ++frame) {
    world.StepFrame();
    const Vec3 offset = OffsetDegrees(start, object.LocalRotation());
    for (int axis = 0; axis < 3; ++axis)
      ASSERT_LE(std::abs(offset[axis]), c.strength[axis] + 1e-3f) << "frame " << frame << " axis " << axis;
    largest = std::max(largest, glm::length(offset));
  }
  // Without a lower bound a shake that never moved would pass. For Vec3(8) the length is about
  // 13.86, so some frame has to exceed 6.93.
  EXPECT_GT(largest, 0.5f * glm::length(c.strength)) << "it should visibly shake";
  EXPECT_TRUE(shake.IsActive());

  world.StepFrame();
  EXPECT_FALSE(shake.IsActive());
  EXPECT_EQ(completes, 1);
  const Quat end = object.LocalRotation();
  // Compared by component, so the same orientation with the opposite sign would fail too.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(end[i], start[i], 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenShake,
                         ::testing::Values(ShakeCase{"uniform", Vec3(8), {}},
                                           ShakeCase{"one axis", {0, 20, 0}, {.vibrato = 6, .randomness = 30}},
                                           ShakeCase{"wild, no fade", {5, 0, 2}, {.randomness = 180, .fadeOut = false}},
                                           ShakeCase{"to and fro", Vec3(8), {.randomness = 0}}),
                         [](const auto& instance) {
                           std::string name = instance.param.what;
                           // GoogleTest accepts only letters, digits and underscores here, so "one
                           // axis" becomes "one_axis".
                           std::replace_if(
                               name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                           return name;
                         });

// The largest offset (degrees) in the first and in the last fifth of a 1.2 s shake of strength 8.
std::pair<float, float> OpeningAndClosingSwing(bool fadeOut) {
  SteppingWorld world;
  Transform& object = world.CreateObject("vase").transform();
  world.Tweens().ShakeRotation(object, 1.2f, 8.0f, {.fadeOut = fadeOut});
  float opening = 0, closing = 0;
  for (int frame = 1; frame <= 72; ++frame) {
    world.StepFrame();
    const float swing = glm::length(OffsetDegrees(Quat(1, 0, 0, 0), object.LocalRotation()));
    // A fifth of 72 frames is 14.4, so frames 1 to 14 count as the opening and 58 to 72 as the
    // closing.
    if (frame <= 14) opening = std::max(opening, swing);
    if (frame >= 58) closing = std::max(closing, swing);
  }
  return {opening, closing};
}

TEST(TweenShakeFade, FadingOutShrinksTheSwingsTowardsTheEnd) {
  const auto [fadingOpen, fadingClose] = OpeningAndClosingSwing(true);
  EXPECT_LT(fadingClose, 0.5f * fadingOpen);
  const auto [steadyOpen, steadyClose] = OpeningAndClosingSwing(false);
  // The steady shake is the control: both of its ends must swing past 0.9 × 8 = 7.2°, which ties
  // the smaller closing swing above to the fade.
  EXPECT_GT(steadyClose, 0.9f * 8);
  EXPECT_GT(steadyOpen, 0.9f * 8);
}

TEST(TweenShakeFade, TheSameCallsShakeTheSameWay) {
  SteppingWorld first, second;
  Transform& a = first.CreateObject("a").transform();
  Transform& b = second.CreateObject("b").transform();
  first.Tweens().ShakeRotation(a, 1.0f, 8.0f);
  second.Tweens().ShakeRotation(b, 1.0f, 8.0f);
  for (int frame = 0; frame < 30; ++frame) {
    first.StepFrame();
    second.StepFrame();
    // Exact equality across two separate worlds means the shake may not draw on anything that
    // differs between them, such as a clock or a shared random generator.
    ASSERT_EQ(a.LocalRotation(), b.LocalRotation()) << "frame " << frame;
  }
}

}  // namespace
}  // namespace engine
