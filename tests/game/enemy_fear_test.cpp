#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/house/camera_movement.hpp"
#include "tests/game/enemy_test_level.hpp"

namespace {

using Enemy::State;
using enemy_test::ExpectNear;
using enemy_test::TestSpoilable;
using enemy_test::Vec3;

// The enemy's reactions to spoiled objects, in the house with its three props (see enemy_test_level.hpp).
class EnemyFear : public enemy_test::EnemyLevelTest {
 protected:
  // Builds the level and records what the enemy does: visits of the props, frights and the ends of frights, each
  // with the game time.
  void BuildAndWatch() {
    Build();
    for (const char* name : {"Vase", "Clock", "Painting"}) {
      Prop(name).onEnemyArrived = [this, name](Enemy::Controller& enemy) {
        visits.push_back(name);
        visitedBy.push_back(&enemy);
        visitTimes.push_back(world.Time().Time());
      };
    }
    EnemyController().BeingScared.Subscribe([this] { beingScaredTimes.push_back(world.Time().Time()); });
    EnemyController().Scared.Subscribe([this] { scaredTimes.push_back(world.Time().Time()); });
    world.StepFrame();
  }

  // Steps until the n-th fright has ended.
  void StepUntilScared(size_t n) {
    ASSERT_TRUE(world.StepUntil([&] { return scaredTimes.size() >= n; }, 60 * 120)) << n;
  }

  // The direction from the enemy to the Vase, about the vertical. The turn aims from where the enemy stood when it
  // began, a few centimetres short of where the agent's braking leaves it.
  Vec3 FacingVase() {
    Vec3 to = Object("Props/Vase").transform().Position() - EnemyPosition();
    to.y = 0;
    return glm::normalize(to);
  }

  size_t Listed() { return Managers::LevelManager::Instance()->SpoiledObjects().size(); }

  std::vector<std::string> visits;
  std::vector<Enemy::Controller*> visitedBy;
  std::vector<double> visitTimes;
  std::vector<double> beingScaredTimes;
  std::vector<double> scaredTimes;
};

constexpr double kFrame = 1.0 / 60.0;

TEST_F(EnemyFear, WalksToTheObjectTurnsToItLetsItScareThenIsFrightened) {
  BuildAndWatch();
  Spoil("Vase");
  EXPECT_EQ(EnemyController().GetState(), State::CheckingSpoiledObject);

  // On arrival at the Vase's spot the camera turns to the enemy, which then turns to face the Vase.
  ASSERT_TRUE(world.StepUntil([&] { return EnemyAt({3, 0, 0}); }));
  world.StepFrames(2);
  EXPECT_EQ(Common::CameraMovement::Instance()->Target(), &Object("Enemy").transform());
  EXPECT_TRUE(visits.empty());
  bool removedBeforeArrival = false;
  Prop("Vase").onEnemyArrived = [&](Enemy::Controller& enemy) {
    removedBeforeArrival = Listed() == 0;
    visits.push_back("Vase");
    visitedBy.push_back(&enemy);
    visitTimes.push_back(world.Time().Time());
  };
  ASSERT_TRUE(world.StepUntil([&] { return !visits.empty(); }));
  EXPECT_TRUE(removedBeforeArrival);
  EXPECT_EQ(visitedBy[0], &EnemyController());
  ExpectNear(Object("Enemy").transform().Forward(), FacingVase(), 0.05f);
  EXPECT_EQ(AnimationState(), "Idle");
  EXPECT_EQ(EnemyController().CurrentFearAmount(), 0);

  // 0.45 s later the fright begins, with the fear already grown.
  int fearWhenBeingScared = -1;
  EnemyController().BeingScared.Subscribe([&] { fearWhenBeingScared = EnemyController().CurrentFearAmount(); });
  ASSERT_TRUE(world.StepUntil([&] { return !beingScaredTimes.empty(); }));
  EXPECT_NEAR(beingScaredTimes[0] - visitTimes[0], 0.45, 1.5 * kFrame);
  EXPECT_EQ(fearWhenBeingScared, 1);
  EXPECT_EQ(EnemyController().GetState(), State::Scared);
  EXPECT_EQ(AnimationState(), "Scared");
  EXPECT_TRUE(scaredTimes.empty());

  // The fright animation lasts 1.5 s; its end raises Scared and sends the camera back to the ghost (none here).
  StepUntilScared(1);
  EXPECT_NEAR(scaredTimes[0] - beingScaredTimes[0], 1.5, 2 * kFrame);
  EXPECT_EQ(log.Count("scared animation finishedd"), 1u);
  EXPECT_EQ(Common::CameraMovement::Instance()->Target(), nullptr);
  EXPECT_EQ(EnemyController().GetState(), State::Patrolling);
  EXPECT_EQ(AnimationState(), "Walk Blend Tree");
  EXPECT_EQ(Prop("Vase").arrivals, 1);
}

TEST_F(EnemyFear, MaximumFearOfZeroBecomesTheNumberOfActiveSpoilableObjects) {
  struct Case {
    const char* inactiveProp;
    int expected;
  };
  // One level after the other in the same world, as levels follow each other in the game.
  const enemy_test::Json file = level;
  for (const Case& c : {Case{nullptr, 3}, Case{"Props/Painting", 2}}) {
    SCOPED_TRACE(c.inactiveProp ? c.inactiveProp : "all active");
    level = file;
    if (c.inactiveProp) NodeJson(c.inactiveProp)["active"] = false;
    Build();
    EXPECT_EQ(EnemyController().MaxFearAmount(), c.expected);
    world.DestroyImmediate(*root);
  }
}

TEST_F(EnemyFear, TheFrightThatReachesTheCountedMaximumMakesFearPercentage100) {
  BuildAndWatch();
  ASSERT_EQ(EnemyController().MaxFearAmount(), 3);
  const std::vector<const char*> order = {"Vase", "Clock", "Painting"};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(EnemyController().FearPercentage(), 0.0f);
    Spoil(order[i]);
    StepUntilScared(i + 1);
  }
  EXPECT_EQ(visits, (std::vector<std::string>{"Vase", "Clock", "Painting"}));
  EXPECT_EQ(EnemyController().CurrentFearAmount(), 3);
  EXPECT_EQ(EnemyController().FearPercentage(), 100.0f);
}

TEST_F(EnemyFear, FearPercentageCountsOnlyWholeMaximums) {
  FieldsOf("Enemy", "Enemy.Controller")["_maxFearAmount"] = 4;
  BuildAndWatch();
  std::vector<float> readings = {EnemyController().FearPercentage()};
  for (size_t fright = 1; fright <= 4; ++fright) {
    Spoil("Vase");  // visited objects leave the list, so the same one can be spoiled again
    StepUntilScared(fright);
    readings.push_back(EnemyController().FearPercentage());
  }
  EXPECT_EQ(readings, (std::vector<float>{0, 0, 0, 0, 100}));
  EXPECT_EQ(EnemyController().MaxFearAmount(), 4);
}

TEST_F(EnemyFear, AnObjectSpoiledDuringAWalkIsTakenUpAfterTheFright) {
  BuildAndWatch();
  Spoil("Clock");
  world.StepSeconds(0.5);
  Spoil("Vase");  // nearer, but the enemy is busy
  EXPECT_EQ(Listed(), 2u);
  StepUntilScared(1);
  EXPECT_EQ(visits, std::vector<std::string>{"Clock"});
  EXPECT_EQ(EnemyController().GetState(), State::CheckingSpoiledObject);
  StepUntilScared(2);
  EXPECT_EQ(visits, (std::vector<std::string>{"Clock", "Vase"}));
  EXPECT_GT(visitTimes[1], scaredTimes[0]);
}

// During the Vase's fright (the enemy at (3, 0, 0)) the Painting upstairs is spoiled first, then the nearer Clock.
TEST_F(EnemyFear, OfTwoObjectsSpoiledDuringOneFrightTheNearerIsVisitedFirst) {
  BuildAndWatch();
  Spoil("Vase");
  ASSERT_TRUE(world.StepUntil([&] { return !beingScaredTimes.empty(); }));
  Spoil("Painting");
  Spoil("Clock");
  EXPECT_EQ(EnemyController().GetState(), State::Scared);
  StepUntilScared(3);
  EXPECT_EQ(visits, (std::vector<std::string>{"Vase", "Clock", "Painting"}));
  EXPECT_EQ(Listed(), 0u);
}

TEST_F(EnemyFear, AnObjectOnTheOtherFloorIsReachedThroughBothEntrances) {
  BuildAndWatch();
  bool atGroundEntrance = false;
  bool atUpperEntrance = false;
  bool upstairsBeforeGroundEntrance = false;
  Spoil("Painting");
  ASSERT_TRUE(world.StepUntil([&] {
    atGroundEntrance = atGroundEntrance || EnemyAt({7, 0, 0});
    upstairsBeforeGroundEntrance = upstairsBeforeGroundEntrance || (!atGroundEntrance && EnemyPosition().y > 1);
    atUpperEntrance = atUpperEntrance || EnemyAt({7, 3, 0});
    return !visits.empty();
  }));
  EXPECT_TRUE(atGroundEntrance);
  EXPECT_FALSE(upstairsBeforeGroundEntrance);
  EXPECT_TRUE(atUpperEntrance);
  EXPECT_TRUE(EnemyAt({2.5f, 3, 0}));
  EXPECT_EQ(visits, std::vector<std::string>{"Painting"});
}

TEST_F(EnemyFear, TheScareWaitsUntilTheCameraIsWithinOneUnitOfItsGoal) {
  NodeJson("Camera")["position"] = {-30, 0, -10};
  FieldsOf("Camera", "Common.CameraMovement") = {{"_xSpeed", 1}, {"_ySpeed", 1}};
  BuildAndWatch();
  Spoil("Vase");
  ASSERT_TRUE(world.StepUntil([&] { return EnemyAt({3, 0, 0}); }));
  // The turn ends 0.5 s after the arrival, and the camera is still far behind.
  world.StepSeconds(0.6);
  const Common::CameraMovement& camera = *Common::CameraMovement::Instance();
  ExpectNear(Object("Enemy").transform().Forward(), FacingVase(), 0.05f);
  ASSERT_GE(camera.DistanceToTarget(), 1.0f);
  EXPECT_TRUE(visits.empty());

  float distanceAtVisit = -1;
  float distanceFrameBefore = -1;
  ASSERT_TRUE(world.StepUntil([&] {
    if (visits.empty()) distanceFrameBefore = camera.DistanceToTarget();
    return !visits.empty();
  }));
  distanceAtVisit = camera.DistanceToTarget();
  EXPECT_GE(distanceFrameBefore, 1.0f);
  EXPECT_LT(distanceAtVisit, 1.0f);
}

TEST_F(EnemyFear, ACheckFromOutsideEveryRoomIsLoggedAndLeavesTheEnemyChecking) {
  FieldsOf("House/Ground floor/Kitchen", "BoxCollider")["size"] = {2, 3, 3};  // the Kitchen now spans x 1 … 3
  NodeJson("Enemy")["position"] = {0.5, 0, 0};
  BuildAndWatch();
  Spoil("Vase");
  ASSERT_EQ(log.Count("Не нашлась комната с Enemy"), 1u);
  for (const engine::LogEntry& entry : log.Entries()) {
    if (entry.text != "Не нашлась комната с Enemy") continue;
    EXPECT_EQ(entry.level, engine::LogLevel::Error);
    EXPECT_EQ(entry.context, &Object("Enemy"));
  }
  EXPECT_EQ(EnemyController().GetState(), State::CheckingSpoiledObject);

  // Later spoils are ignored; the walk under way goes on, and its arrival action sets the enemy idle again.
  Spoil("Clock");
  ASSERT_TRUE(world.StepUntil([&] { return EnemyController().GetState() == State::Idle; }));
  EXPECT_TRUE(EnemyAt({2, 0, 0}));
  EXPECT_TRUE(visits.empty());
  EXPECT_EQ(Listed(), 2u);
}

}  // namespace
