/*
 * Checks that the alert marker is active exactly while the enemy is in its CheckingSpoiledObject
 * state, and that it stays close to the enemy's head on screen meanwhile. The fixture builds the
 * level, then a camera and a canvas with the marker, and counts frights from the enemy's Scared
 * event. The test spoils a prop and steps the world until the first fright, comparing marker and
 * state as it goes.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "tests/game/enemy_test_level.hpp"

namespace {

using enemy_test::Json;
using engine::Vec3;
using game_test::Component;
using game_test::Node;

// Goes both into the alert component and into MarkFromHead(), so the marker's target and the
// expected point use the same height.
constexpr float kHeadHeight = 1.8f;

// The two-floor house's person with a main camera in front of the house and a canvas of one unit per pixel holding
// the "!" marker.
class EnemyAlertTest : public enemy_test::EnemyLevelTest {
 protected:
  void BuildLevelAndAlert() {
    Build();
    Build(Node("Eye", {4, 1.5f, -12}, {Component("Camera")}, {{"tag", "MainCamera"}}), "camera.json");
    Json rect = Component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}});
    canvas = &Build(Node("Canvas", {0, 0, 0}, {Component("Canvas")},
                         {{"children",
                           {Node("Alert", {0, 0, 0},
                                 {rect, Component("UI.EnemyAlert",
                                                  {{"_marker", "Canvas/Alert/Mark"}, {"_headHeight", kHeadHeight}})},
                                 {{"children", {Node("Mark", {0, 0, 0}, {Component("Text")})}}})}}}),
                    "canvas.json");
    EnemyController().Scared.Subscribe([this] { ++frights; });
    world.StepFrame();
  }

  engine::GameObject& Mark() { return Object(*canvas, "Alert/Mark"); }
  // How far the marker stands from where the camera sees the person's head, in pixels.
  float MarkFromHead() {
    const Vec3 head = engine::Camera::Main(world)->WorldToScreenPoint(EnemyPosition() + Vec3{0, kHeadHeight, 0});
    const engine::Vec2 mark = Mark().GetComponent<engine::RectTransform>()->ScreenRect().Center();
    return glm::distance(mark, engine::Vec2{head.x, head.y});
  }

  engine::GameObject* canvas = nullptr;
  int frights = 0;
};

TEST_F(EnemyAlertTest, TheMarkerFollowsThePersonsHeadWhileTheyCheckASpoiledObjectOnly) {
  BuildLevelAndAlert();
  world.StepSeconds(1);
  EXPECT_FALSE(Mark().ActiveSelf()) << "patrolling";

  Spoil("Clock");
  world.StepFrame();
  int checkingFrames = 0;
  // The predicate doubles as a repeated check: the expectations inside it run at each evaluation,
  // while only its return value, the first fright, ends the stepping.
  ASSERT_TRUE(world.StepUntil([&] {
    const bool checking = EnemyController().GetState() == Enemy::State::CheckingSpoiledObject;
    EXPECT_EQ(Mark().ActiveSelf(), checking);
    if (checking) {
      ++checkingFrames;
      EXPECT_LT(MarkFromHead(), 8) << "over the head, bobbing a little, as the person walks";
    }
    return frights > 0;
  }));
  // Without this the distance check could pass by never having run.
  EXPECT_GT(checkingFrames, 60) << "the walk to the clock and the look at it";
  EXPECT_FALSE(Mark().ActiveSelf()) << "frightened and back on the route";
}

}  // namespace
