#include <gtest/gtest.h>

#include "engine/anim/animation_registration.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/assets/asset_database.hpp"

namespace engine {
namespace {

TEST(AnimationRegistration, ControllerFilesLoadThroughTheAssetDatabase) {
  RegisterAnimationComponents();
  AssetDatabase assets({});
  assets.AddFile("animations/ghost.json", R"({"states": [{"name": "Idle 1", "length": 2, "loop": true}]})");
  assets.AddFile("animations/broken.json", R"({"states": [{"name": "Fly"}]})");

  const auto ghost = assets.Load<AnimatorController>("animations/ghost.json");
  ASSERT_TRUE(ghost) << ghost.Error().Text();
  EXPECT_EQ((*ghost)->States()[0].name, "Idle 1");

  const auto broken = assets.Load<AnimatorController>("animations/broken.json");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.Error().Text(), "animations/broken.json: states[0].length: is required");
}

}  // namespace
}  // namespace engine
