#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/math.hpp"
#include "game/house/door.hpp"
#include "tests/game/house_test_level.hpp"

namespace {

using Common::Door;
using engine::Vec3;
using house_test::Body;
using house_test::Component;
using house_test::Json;
using house_test::Node;
using house_test::Volume;
using State = Door::State;

// Where the walkers stand: in neither volume, in the opening volume only, in both, in the closing volume only.
constexpr Vec3 kFar{-10, 0.5f, 0};
constexpr Vec3 kApproach{-2, 0.5f, 0};
constexpr Vec3 kDoorway{0, 0.5f, 0};
constexpr Vec3 kBeyond{2, 0.5f, 0};

// A door at the origin turned `yRotation` degrees about the vertical, its opening volume reaching out to the left
// (x -3 … 1), its closing volume to the right (x -1 … 3). The enemy, the ghost and a cat wait far off.
class HouseDoor : public house_test::LevelTest {
 protected:
  void BuildDoor(float yRotation = 0, Json doorFields = Json::object()) {
    doorFields["_openCollisionEvents"] = "House/Open Volume";
    doorFields["_closeCollisionEvents"] = "House/Close Volume";
    engine::GameObject& house = Build(
        Node("House", {0, 0, 0}, Json::array(),
             {{"children",
               {Node("Door", {0, 0, 0}, {Component("Common.Door", doorFields)}, {{"rotation", {0, yRotation, 0}}}),
                Volume("Open Volume", {-1, 1, 0}, {4, 2, 2}), Volume("Close Volume", {1, 1, 0}, {4, 2, 2}),
                Body("Enemy", "Enemy", kFar), Body("Ghost", "Player", kFar), Body("Cat", "Untagged", kFar)}}}));
    door = &Get<Door>(house, "Door");
    leaf = &Object(house, "Door").transform();
    enemy = &Object(house, "Enemy");
    ghost = &Object(house, "Ghost");
    cat = &Object(house, "Cat");
    world.StepFrame();
  }

  // The leaf's turn about the vertical, degrees in [0, 360).
  float Yaw() const { return engine::math::ToEuler(leaf->LocalRotation()).y; }
  // The leaf stands at `yaw` degrees about the vertical and upright.
  void ExpectAt(float yaw) const {
    EXPECT_LT(engine::math::Angle(leaf->LocalRotation(), engine::math::FromEuler({0, yaw, 0})), 0.01f)
        << "yaw " << Yaw() << ", expected " << yaw;
  }

  Door* door = nullptr;
  engine::Transform* leaf = nullptr;
  engine::GameObject* enemy = nullptr;
  engine::GameObject* ghost = nullptr;
  engine::GameObject* cat = nullptr;
};

TEST_F(HouseDoor, EnemyPassingThroughOpensAndThenClosesTheDoor) {
  BuildDoor();
  EXPECT_EQ(door->GetState(), State::Closed);

  MoveTo(*enemy, kApproach);
  EXPECT_EQ(door->GetState(), State::Opening);
  world.StepFrames(30);
  EXPECT_EQ(door->GetState(), State::Opening);
  EXPECT_GT(Yaw(), 45.0f);  // the default ease is fast at the start
  EXPECT_LT(Yaw(), 90.0f);
  world.StepSeconds(0.55);
  EXPECT_EQ(door->GetState(), State::Open);
  ExpectAt(90);

  MoveTo(*enemy, kDoorway);
  MoveTo(*enemy, kBeyond);
  EXPECT_EQ(door->GetState(), State::Open);  // leaving the opening volume does nothing
  MoveTo(*enemy, {10, 0.5f, 0});
  EXPECT_EQ(door->GetState(), State::Closing);
  world.StepSeconds(1.05);
  EXPECT_EQ(door->GetState(), State::Closed);
  ExpectAt(0);
}

TEST_F(HouseDoor, OnlyTheEnemyMovesTheDoor) {
  BuildDoor();
  for (engine::GameObject* walker : {ghost, cat}) {
    SCOPED_TRACE(walker->Name());
    MoveTo(*walker, kDoorway);
    world.StepSeconds(1.1);
    EXPECT_EQ(door->GetState(), State::Closed);
    ExpectAt(0);
  }

  door->Open();
  world.StepSeconds(1.1);
  for (engine::GameObject* walker : {ghost, cat}) MoveTo(*walker, kFar);
  world.StepSeconds(1.1);
  EXPECT_EQ(door->GetState(), State::Open);
}

TEST_F(HouseDoor, LeavingTheClosingVolumeWhileOpeningKeepsTheDoorOpen) {
  BuildDoor();
  MoveTo(*enemy, kDoorway);  // both volumes at once
  EXPECT_EQ(door->GetState(), State::Opening);
  world.StepFrames(10);
  MoveTo(*enemy, kApproach);  // out of the closing volume before the door is fully open
  world.StepSeconds(1.1);
  EXPECT_EQ(door->GetState(), State::Open);
  ExpectAt(90);

  // Only a later exit, with the door open, closes it.
  MoveTo(*enemy, kDoorway);
  MoveTo(*enemy, kApproach);
  EXPECT_EQ(door->GetState(), State::Closing);
}

TEST_F(HouseDoor, ReopeningWhileClosingEndsOpenAtTheOpenAngle) {
  BuildDoor();
  door->Open();
  world.StepSeconds(1.1);
  MoveTo(*enemy, kBeyond);
  MoveTo(*enemy, kFar);
  ASSERT_EQ(door->GetState(), State::Closing);
  world.StepSeconds(0.5);
  const float halfway = Yaw();
  EXPECT_LT(halfway, 45.0f);

  MoveTo(*enemy, kApproach);  // back before the door has shut
  EXPECT_EQ(door->GetState(), State::Opening);
  // The interrupted swing would have ended by now; it must neither report Closed nor pull the leaf back.
  world.StepSeconds(0.6);
  EXPECT_EQ(door->GetState(), State::Opening);
  EXPECT_GT(Yaw(), halfway);
  world.StepSeconds(0.5);
  EXPECT_EQ(door->GetState(), State::Open);
  ExpectAt(90);
}

TEST_F(HouseDoor, SwingIsMeasuredFromTheAngleItWasPlacedAt) {
  struct Case {
    float placed;
    float rotation;
    float open;
  };
  const Case cases[] = {{30, 90, 120}, {300, 90, 30}, {45, -120, 285}};
  for (const Case& c : cases) {
    SCOPED_TRACE("placed " + std::to_string(c.placed) + ", rotation " + std::to_string(c.rotation));
    BuildDoor(c.placed, {{"_rotation", c.rotation}});
    door->Open();
    world.StepSeconds(1.1);
    ExpectAt(c.open);
    door->Close();
    world.StepSeconds(1.1);
    ExpectAt(c.placed);
    world.Destroy(leaf->Root().gameObject());
    world.StepFrame();
  }
}

TEST_F(HouseDoor, SwingsOnlyAboutTheVerticalAxis) {
  BuildDoor();
  leaf->SetLocalEulerAngles({10, 0, 5});  // knocked askew
  door->Open();
  world.StepSeconds(1.1);
  ExpectAt(90);
}

TEST_F(HouseDoor, SetStateChangesTheStateOnly) {
  BuildDoor();
  door->SetState(State::Open);
  world.StepSeconds(1.1);
  ExpectAt(0);
  // The door now believes it is open: the enemy walking past closes it even though it never opened.
  MoveTo(*enemy, kBeyond);
  MoveTo(*enemy, kFar);
  EXPECT_EQ(door->GetState(), State::Closing);
}

}  // namespace
