#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/math/math.hpp"
#include "game/enemy/waypoint.hpp"
#include "game/interactables/eyes.hpp"
#include "tests/game/interactables_test_level.hpp"

namespace {

using interactables_test::Vec3;

constexpr const char* kEnemyAtBedroomDoorway = "<b>Bedroom</b>: Enemy Enemy enter<b>ing</b>";
constexpr const char* kEnemyInBedroom = "<b>Bedroom</b>: Enemy Enemy  entered";
constexpr const char* kEnemyInParlour = "<b>Parlour</b>: Enemy Enemy  entered";

// The Wardrobe's eyes, at (6, 1.5, 0.65) in the Bedroom: two eye nodes and a 3 s looking-around loop. The enemy is
// sent along the floor between waypoint A in the Parlour and B in the Bedroom, through the Bedroom's doorway.
class Eyes : public interactables_test::LevelTest {
 protected:
  engine::Animator& LookAround() { return Get<engine::Animator>("Furniture/Wardrobe/Eyes"); }
  engine::Transform& Eye(const std::string& name) { return Object("Furniture/Wardrobe/Eyes/" + name).transform(); }
  void SendEnemyTo(const std::string& waypoint) {
    EnemyController().GoToWaypoint(Get<Enemy::Locomotion::Waypoint>("Route/" + waypoint));
  }
  // Degrees between an eye's forward axis and the way from the eyes to 1.6 units above the enemy.
  float OffTarget(const std::string& eye) {
    const Vec3 origin = Object("Furniture/Wardrobe/Eyes").transform().Position();
    const Vec3 target = EnemyController().Position() + Vec3{0, 1.6f, 0};
    const float cosine = glm::dot(Eye(eye).Forward(), glm::normalize(target - origin));
    return glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
  }
  // Degrees between an eye's local rotation and its rest rotation.
  float OffRest(const std::string& eye) {
    return engine::math::Angle(Eye(eye).LocalRotation(), engine::Quat(1, 0, 0, 0));
  }
};

TEST_F(Eyes, FollowTheEnemyFromTheDoorwayOfTheirRoomAndKeepFollowingItInside) {
  Build();
  HideInWardrobe();
  world.StepSeconds(1.5);
  EXPECT_TRUE(LookAround().Enabled());  // shown, with the enemy far away: looking around

  SendEnemyTo("B");
  ASSERT_TRUE(world.StepUntil([&] { return log.Contains(kEnemyAtBedroomDoorway); }, 600));
  EXPECT_FALSE(log.Contains(kEnemyInBedroom));
  const float before = OffTarget("Left");
  world.StepFrame();
  EXPECT_FALSE(LookAround().Enabled());
  EXPECT_LT(OffTarget("Left"), before);  // a quarter of the turn (15 × 1/60) in one frame

  ASSERT_TRUE(world.StepUntil([&] { return log.Contains(kEnemyInBedroom); }, 600));
  world.StepSeconds(2);
  EXPECT_FALSE(LookAround().Enabled());
  EXPECT_LT(OffTarget("Left"), 1.0f);
  EXPECT_LT(OffTarget("Right"), 1.0f);
}

TEST_F(Eyes, AfterTheEnemyEntersAnotherRoomTheyTurnBackToRestAndOnlyThenRestartTheLookAround) {
  Build();
  HideInWardrobe();
  world.StepSeconds(1.5);
  SendEnemyTo("B");
  ASSERT_TRUE(world.StepUntil([&] { return log.Contains(kEnemyInBedroom); }, 600));
  world.StepSeconds(3);
  ASSERT_GT(OffRest("Left"), 10.0f);

  SendEnemyTo("A");
  // The enemy stood in the Parlour from the start: this is its second entry.
  ASSERT_TRUE(world.StepUntil([&] { return log.Count(kEnemyInParlour) == 2; }, 600));
  const float turned = OffRest("Left");
  int frames = 0;
  float previous = turned;
  while (!LookAround().Enabled() && frames < 600) {
    world.StepFrame();
    ++frames;
    if (LookAround().Enabled()) break;
    EXPECT_LE(OffRest("Left"), previous + 1e-3f);  // steadily back towards rest
    previous = OffRest("Left");
  }
  ASSERT_TRUE(LookAround().Enabled());
  // Two eyes: the blend grows by 0.2 per second, so the return takes at most 5 s; it is gradual, not a snap.
  EXPECT_GT(frames, 60);
  EXPECT_LE(frames, 5 * 60 + 2);
  EXPECT_LT(OffRest("Left"), 1e-3f);
  EXPECT_LT(OffRest("Right"), 1e-3f);
  EXPECT_LT(LookAround().NormalizedTime(), 0.01);  // from its beginning
  EXPECT_EQ(LookAround().CurrentState()->name, "Look Around");
}

TEST_F(Eyes, FollowTheRoomEventsWhileHiddenAndActOnThemOnceShown) {
  Build();
  SendEnemyTo("B");
  ASSERT_TRUE(world.StepUntil([&] { return log.Contains(kEnemyInBedroom); }, 600));
  world.StepSeconds(0.5);
  EXPECT_TRUE(LookAround().Enabled());  // hidden: nothing carried out

  HideInWardrobe();
  world.StepFrame();
  EXPECT_FALSE(LookAround().Enabled());
  world.StepSeconds(1);
  EXPECT_LT(OffTarget("Left"), 1.0f);
}

}  // namespace
