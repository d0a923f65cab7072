#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/math.hpp"
#include "game/house/camera_movement.hpp"
#include "tests/game/house_test_level.hpp"

namespace {

using Common::CameraMovement;
using engine::Vec3;
using house_test::Component;
using house_test::Json;
using house_test::Node;

// The ghost stands at the origin and the camera is placed 3 units above it (which gives the height it keeps), then
// moved to its start at (2, 1, -12). It aims within x -10 … 10 and y 0 … 8. The enemy, Ann, stands at (6, 1).
class HouseCamera : public house_test::LevelTest {
 protected:
  void BuildHouse(Json cameraFields = Json::object()) {
    cameraFields.update({{"_mostLeft", "House/Left"},
                         {"_mostRight", "House/Right"},
                         {"_mostUp", "House/Up"},
                         {"_mostDown", "House/Down"},
                         {"_startingPosiiton", "House/Start"}});
    house = &Build(
        Node("House", {0, 0, 0}, Json::array(),
             {{"children",
               {Node("Ghost", {0, 0, 0}, Json::array(), {{"tag", "Player"}}),
                Node("Camera", {0, 3, -10}, {Component("Camera"), Component("Common.CameraMovement", cameraFields)},
                     {{"tag", "MainCamera"}}),
                Node("Left", {-10, 100, 7}), Node("Right", {10, -100, 7}), Node("Up", {100, 8, 7}),
                Node("Down", {-100, 0, 7}), Node("Start", {2, 1, -12}), Node("Lantern", {-4, 5, 3}),
                Node("Ann", {6, 1, 0}, {Component("Enemy.Controller")}, {{"tag", "Enemy"}})}}}));
    camera = &Get<CameraMovement>(*house, "Camera");
    ghost = &Object(*house, "Ghost").transform();
  }

  Vec3 CameraAt() const { return camera->transform().Position(); }

  engine::GameObject* house = nullptr;
  CameraMovement* camera = nullptr;
  engine::Transform* ghost = nullptr;
};

TEST_F(HouseCamera, StartsAtItsStartNodeAndFollowsTheGhost) {
  BuildHouse();
  EXPECT_EQ(CameraMovement::Instance(), camera);
  EXPECT_EQ(CameraAt(), Vec3(2, 1, -12));

  world.StepFrame();
  EXPECT_EQ(camera->Target(), ghost);
  world.StepSeconds(5);
  // The goal keeps the 3 units the camera was placed above the ghost, and the start's depth.
  EXPECT_NEAR(CameraAt().x, 0, 1e-3f);
  EXPECT_NEAR(CameraAt().y, 3, 1e-3f);
  EXPECT_EQ(CameraAt().z, -12);
}

TEST_F(HouseCamera, CoversRateAndOneTimesTheFrameTimeOfTheWayPerFrame) {
  struct Case {
    float xSpeed, ySpeed, dt;
    float xFraction, yFraction;
  };
  const Case cases[] = {
      {1, 1, 1.0f / 60, 1.0f / 30, 1.0f / 30},  // the level's defaults at 60 frames per second
      {0, 0, 1.0f / 60, 1.0f / 60, 1.0f / 60},  // a rate of 0 still follows
      {2, 0.5f, 0.1f, 0.3f, 0.15f},
      {1, 1, 0.5f, 1, 1},      // a frame that long lands on the goal
      {5, 1, 0.25f, 1, 0.5f},  // the fraction stops at 1: no overshoot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rates " + std::to_string(c.xSpeed) + ", " + std::to_string(c.ySpeed) + ", dt " +
                 std::to_string(c.dt));
    BuildHouse({{"_xSpeed", c.xSpeed}, {"_ySpeed", c.ySpeed}});
    ghost->SetPosition({6, 2, 0});  // goal (6, 5)
    Vec3 before = CameraAt();
    for (int frame = 0; frame < 3; ++frame) {
      world.Step(c.dt);
      const Vec3 after = CameraAt();
      EXPECT_NEAR(after.x - before.x, (6 - before.x) * c.xFraction, 1e-4f) << "frame " << frame;
      EXPECT_NEAR(after.y - before.y, (5 - before.y) * c.yFraction, 1e-4f) << "frame " << frame;
      EXPECT_EQ(after.z, -12);
      before = after;
    }
    world.Destroy(*house);
    world.StepFrame();
  }
}

TEST_F(HouseCamera, StaysOnItsBoundsWhileFollowingOnTheOtherAxis) {
  BuildHouse();
  world.StepSeconds(3);
  ghost->SetPosition({40, 1, 0});  // far right of the bounds; goal height 4 lies within them
  float highestX = CameraAt().x;
  for (int frame = 0; frame < 600; ++frame) {
    world.StepFrame();
    highestX = std::max(highestX, CameraAt().x);
  }
  EXPECT_LE(highestX, 10);  // reached, never passed
  EXPECT_NEAR(CameraAt().x, 10, 1e-4f);
  EXPECT_NEAR(CameraAt().y, 4, 1e-3f);

  ghost->SetPosition({-3, 20, 0});  // above the top: x follows, y stops at 8
  float highestY = CameraAt().y;
  for (int frame = 0; frame < 600; ++frame) {
    world.StepFrame();
    highestY = std::max(highestY, CameraAt().y);
  }
  EXPECT_NEAR(CameraAt().x, -3, 1e-3f);
  EXPECT_LE(highestY, 8);
  EXPECT_NEAR(CameraAt().y, 8, 1e-4f);

  // The bounds are read every frame.
  Object(*house, "Up").transform().SetPosition({0, 6, 0});
  world.StepSeconds(10);
  EXPECT_NEAR(CameraAt().y, 6, 1e-4f);
  EXPECT_EQ(CameraAt().z, -12);
}

TEST_F(HouseCamera, DistanceToTargetMeasuresToTheBoundedGoal) {
  BuildHouse();
  ghost->SetPosition({40, 30, 0});  // goal (10, 8), far from the ghost itself
  world.StepFrame();
  const Vec3 goal{10, 8, -12};
  EXPECT_NEAR(camera->DistanceToTarget(), glm::distance(CameraAt(), goal), 1e-4f);
  world.StepSeconds(5);
  EXPECT_LT(camera->DistanceToTarget(), 1e-3f);
  EXPECT_GT(glm::distance(CameraAt(), ghost->Position()), 30.0f);
}

TEST_F(HouseCamera, FollowsWhatItIsPointedAt) {
  BuildHouse();
  world.StepSeconds(3);
  engine::Transform& lantern = Object(*house, "Lantern").transform();
  camera->SetTarget(&lantern);
  world.StepSeconds(5);
  EXPECT_NEAR(CameraAt().x, -4, 1e-3f);
  EXPECT_NEAR(CameraAt().y, 8, 1e-3f);  // 5 + 3, at the top bound

  camera->TargetEnemy();
  EXPECT_EQ(camera->Target(), &Object(*house, "Ann").transform());
  world.StepSeconds(5);
  EXPECT_NEAR(CameraAt().x, 6, 1e-3f);
  EXPECT_NEAR(CameraAt().y, 4, 1e-3f);

  camera->TargetPlayer();
  EXPECT_EQ(camera->Target(), ghost);
  world.StepSeconds(5);
  EXPECT_NEAR(CameraAt().x, 0, 1e-3f);
  EXPECT_NEAR(CameraAt().y, 3, 1e-3f);

  // With nothing to follow the camera stays where it is.
  camera->SetTarget(nullptr);
  const Vec3 resting = CameraAt();
  ghost->SetPosition({5, 5, 0});
  world.StepSeconds(1);
  EXPECT_EQ(CameraAt(), resting);
}

}  // namespace
