#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/animation_curve.hpp"
#include "engine/tween/easing.hpp"

namespace engine {
namespace {

struct EaseCase {
  const char* name;
  Ease ease;
  float atHalf;  // the curve's value at t = 0.5, worked out by hand from its definition
};

// clang-format off
const EaseCase kEases[] = {
    {"Linear", Ease::Linear, 0.5f},
    {"InSine", Ease::InSine, 1 - std::sqrt(0.5f)},  {"OutSine", Ease::OutSine, std::sqrt(0.5f)},
    {"InOutSine", Ease::InOutSine, 0.5f},
    {"InQuad", Ease::InQuad, 0.25f},                {"OutQuad", Ease::OutQuad, 0.75f},
    {"InOutQuad", Ease::InOutQuad, 0.5f},
    {"InCubic", Ease::InCubic, 0.125f},             {"OutCubic", Ease::OutCubic, 0.875f},
    {"InOutCubic", Ease::InOutCubic, 0.5f},
    {"InQuart", Ease::InQuart, 0.0625f},            {"OutQuart", Ease::OutQuart, 0.9375f},
    {"InOutQuart", Ease::InOutQuart, 0.5f},
    {"InQuint", Ease::InQuint, 0.03125f},           {"OutQuint", Ease::OutQuint, 0.96875f},
    {"InOutQuint", Ease::InOutQuint, 0.5f},
    {"InExpo", Ease::InExpo, 0.03125f},             {"OutExpo", Ease::OutExpo, 0.96875f},
    {"InOutExpo", Ease::InOutExpo, 0.5f},
    {"InCirc", Ease::InCirc, 1 - std::sqrt(0.75f)}, {"OutCirc", Ease::OutCirc, std::sqrt(0.75f)},
    {"InOutCirc", Ease::InOutCirc, 0.5f},
    // 2.70158 / 8 − 1.70158 / 4: the dip below 0 that gives Back its wind-up.
    {"InBack", Ease::InBack, -0.0876975f},          {"OutBack", Ease::OutBack, 1.0876975f},
    {"InOutBack", Ease::InOutBack, 0.5f},
    // 2^-5 · sin(π/6), below and above the ends.
    {"InElastic", Ease::InElastic, -0.015625f},     {"OutElastic", Ease::OutElastic, 1.015625f},
    {"InOutElastic", Ease::InOutElastic, 0.5f},
    {"InBounce", Ease::InBounce, 0.234375f},        {"OutBounce", Ease::OutBounce, 0.765625f},
    {"InOutBounce", Ease::InOutBounce, 0.5f},
};
// clang-format on

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, StartsAndEndsExactlyAndPassesItsMidpoint) {
  const EaseCase& c = GetParam();
  EXPECT_EQ(EvaluateEase(c.ease, 0), 0.0f);
  EXPECT_EQ(EvaluateEase(c.ease, 1), 1.0f);
  EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
  // Outside [0, 1] the time is clamped.
  EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
  EXPECT_EQ(EvaluateEase(c.ease, 2.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Tween, EaseTable, ::testing::ValuesIn(kEases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Each family's three curves are one shape: Out is In mirrored through the centre, and InOut is In squeezed into
// the first half and Out into the second (except Back and Elastic, whose InOut forms conventionally use their own
// overshoot and period). Checked across the whole range, not just at the midpoint.
TEST(TweenEase, FamiliesAreMirrorsOfTheirInCurve) {
  for (size_t i = 1; i < std::size(kEases); i += 3) {
    const Ease in = kEases[i].ease, out = kEases[i + 1].ease, inOut = kEases[i + 2].ease;
    SCOPED_TRACE(kEases[i].name);
    for (float t = 0.05f; t < 1; t += 0.05f) {
      EXPECT_NEAR(EvaluateEase(out, t), 1 - EvaluateEase(in, 1 - t), 1e-5f) << "t=" << t;
      if (in == Ease::InBack || in == Ease::InElastic) continue;
      const float half = t / 2;
      EXPECT_NEAR(EvaluateEase(inOut, half), EvaluateEase(in, t) / 2, 1e-5f) << "t=" << half;
      EXPECT_NEAR(EvaluateEase(inOut, 0.5f + half), 0.5f + EvaluateEase(out, t) / 2, 1e-5f) << "t=" << 0.5f + half;
    }
  }
}

TEST(TweenEase, EasingDefaultsToOutQuadAndCarriesEaseOrCurve) {
  EXPECT_TRUE(Easing().IsDefault());
  EXPECT_FLOAT_EQ(Easing().Evaluate(0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Easing(Ease::InQuad).Evaluate(0.5f), 0.25f);
  const AnimationCurve halfway({{0, 0.5f, 0, 0}});
  EXPECT_FALSE(Easing(halfway).IsDefault());
  EXPECT_FLOAT_EQ(Easing(halfway).Evaluate(0.9f), 0.5f);
}

TEST(TweenCurve, DefaultIsTheStraightLineFromZeroToOne) {
  const AnimationCurve line;
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << t;
}

TEST(TweenCurve, SegmentsFollowTheirKeysTangents) {
  struct Case {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
  };
  const Case cases[] = {
      // Flat tangents: the smoothstep 3s² − 2s³.
      {"flat ends", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.25f, 0.15625f},
      {"flat ends, midpoint", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.5f, 0.5f},
      // A steep start (out tangent 2) runs ahead: h10(0.5) · 2 + h01(0.5) = 0.125 · 2 + 0.5.
      {"steep start", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
      // The in tangent of the right key shapes the segment's end: h11(0.5) · 3 = −0.375.
      {"steep arrival", AnimationCurve({{0, 0, 0, 0}, {1, 1, 3, 0}}), 0.5f, 0.125f},
      // Tangents are slopes per unit time: over a segment twice as long the same slopes describe the same line.
      {"long segment", AnimationCurve({{0, 0, 1, 1}, {2, 2, 1, 1}}), 1.5f, 1.5f},
      // Keys may be given in any order.
      {"unsorted keys", AnimationCurve({{1, 1, 1, 1}, {0, 0, 1, 1}}), 0.3f, 0.3f},
      // With three keys, each segment uses its own pair.
      {"second segment", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}}), 1.5f, 0.5f},
      {"second segment, quarter", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}}), 1.25f, 0.84375f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(TweenCurve, HoldsTheEndValuesOutsideItsKeys) {
  const AnimationCurve curve({{0.2f, 3, 5, 5}, {0.8f, 7, 5, 5}});
  EXPECT_EQ(curve.Evaluate(-1), 3.0f);
  EXPECT_EQ(curve.Evaluate(0.2f), 3.0f);
  EXPECT_EQ(curve.Evaluate(0.8f), 7.0f);
  EXPECT_EQ(curve.Evaluate(5), 7.0f);
  EXPECT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(0.5f), 0.0f);
  EXPECT_EQ(AnimationCurve({{0.5f, 2, 9, 9}}).Evaluate(0.1f), 2.0f);
}

}  // namespace
}  // namespace engine
