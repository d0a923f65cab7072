/*
 * Checks that a component's curve and ease fields load from JSON. The fixture registers a small
 * behaviour, wraps the fields of each case in a one-object template and parses it in a stepping
 * world. The good case goes on to instantiate the template and read the values from the live
 * component, while the bad cases stop at the parse error.
 */
#include <gtest/gtest.h>

#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/tween/tween_fields.hpp"

namespace engine {
namespace {

class Eased : public Behaviour {
 public:
  AnimationCurve curve;
  Ease ease = Ease::Linear;

  template <class B>
  static void Describe(B& b) {
    b.Field("curve", &Eased::curve);
    b.Field("ease", &Eased::ease);
  }
};

class TweenFields : public ::testing::Test {
 protected:
  TweenFields() { TypeRegistry::Global().Register<Eased>("Test.Eased"); }

  AssetResult<std::shared_ptr<const Template>> Parse(std::string_view fields) {
    return world.Assets().ParseTemplate(
        R"({"root": {"name": "Thing", "components": [{"type": "Test.Eased", "fields": )" + std::string(fields) + "}]}}",
        "thing.json");
  }
  SteppingWorld world;
};

TEST_F(TweenFields, CurveKeysAndEaseNamesLoad) {
  // The key at time 0 is deliberately written second, and its fourth number, 2, is the out tangent
  // that is read back below from Keys()[0].
  auto parsed = Parse(R"({"curve": [[1, 1], [0, 0, 0, 2]], "ease": "OutBack"})");
  ASSERT_TRUE(parsed) << parsed.Error().Text();
  auto thing = Instantiate(world, **parsed);
  ASSERT_TRUE(thing) << thing.Error().Text();
  const Eased& eased = *(*thing)->GetComponent<Eased>();
  ASSERT_EQ(eased.curve.Keys().size(), 2u);
  EXPECT_EQ(eased.curve.Keys()[0].outTangent, 2.0f);  // sorted by time
  EXPECT_EQ(eased.curve.Evaluate(1.0f), 1.0f);
  EXPECT_EQ(eased.ease, Ease::OutBack);
}

TEST_F(TweenFields, BadCurvesNameTheField) {
  for (const char* bad : {R"({"curve": []})", R"({"curve": [[0]]})", R"({"curve": [[0, "a"]]})",
                          R"({"curve": {"keys": 1}})", R"({"ease": "Sideways"})"}) {
    auto parsed = Parse(bad);
    ASSERT_FALSE(parsed) << bad;
    const std::string error = parsed.Error().Text();
    EXPECT_NE(error.find("Test.Eased"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
