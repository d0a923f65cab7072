#include <gtest/gtest.h>

#include <string>

#include "game/enemy/enemy_controller.hpp"
#include "game/house/light.hpp"
#include "game/house/room.hpp"
#include "tests/game/enemy_test_level.hpp"

namespace {

// The enemy in the rooms it walks through: its flashlight follows the room lights, its model the room layers. Its
// patrol takes it from the Kitchen (lit whenever the enemy enters, on layer "Room 1") to the Hall (dark, "Room 2")
// and back.
class EnemyRooms : public enemy_test::EnemyLevelTest {
 protected:
  Common::Light& Flashlight() { return Get<Common::Light>("Enemy/Flashlight"); }
  Common::Room& Room(const std::string& path) { return Get<Common::Room>("House/" + path); }
  int LayerOf(const std::string& part) { return Object("Enemy/Model/" + part).Layer(); }
  int Layer(const char* name) { return world.Layers().NameToLayer(name); }
};

TEST_F(EnemyRooms, TheFlashlightIsOffInLitRoomsAndOnInDarkOnes) {
  Build();
  EXPECT_TRUE(Flashlight().IsOn());  // every light starts on
  world.StepFrame();
  ASSERT_TRUE(Room("Ground floor/Kitchen").IsLightOn());
  EXPECT_FALSE(Flashlight().IsOn());
  EXPECT_FALSE(Object("Enemy/Flashlight").ActiveSelf());

  ASSERT_TRUE(world.StepUntil([&] { return Flashlight().IsOn(); }, 60 * 10));
  // As the enemy's body (half a unit wide) reached the dark Hall at x 4.
  EXPECT_NEAR(EnemyController().Position().x, 3.75f, 0.1f);
  EXPECT_FALSE(Room("Ground floor/Hall").IsLightOn());

  // A lamp elsewhere changes nothing; the lamp of the enemy's own room puts the flashlight out.
  ASSERT_TRUE(world.StepUntil([&] { return Room("Ground floor/Hall").IsInside(EnemyController().Position()); }));
  Room("Upper floor/Bedroom").TurnOnLight();
  EXPECT_TRUE(Flashlight().IsOn());
  Room("Ground floor/Hall").TurnOnLight();
  EXPECT_FALSE(Flashlight().IsOn());
  // A room going dark does not light it again; only entering a dark room does.
  Room("Ground floor/Hall").TurnOffLight();
  EXPECT_FALSE(Flashlight().IsOn());

  // Back into the Kitchen, which lights up as the enemy enters: the flashlight stays out.
  ASSERT_TRUE(
      world.StepUntil([&] { return Room("Ground floor/Kitchen").IsInside(EnemyController().Position()); }, 60 * 20));
  EXPECT_FALSE(Flashlight().IsOn());
}

TEST_F(EnemyRooms, TheModelsPartsTakeTheLayerOfTheRoomEntered) {
  Build();
  const int hand = LayerOf("Body/Hand");
  const int model = Object("Enemy/Model").Layer();
  world.StepFrame();
  EXPECT_EQ(LayerOf("Body"), Layer("Room 1"));
  EXPECT_EQ(LayerOf("Head"), Layer("Room 1"));

  ASSERT_TRUE(world.StepUntil([&] { return LayerOf("Body") == Layer("Room 2"); }, 60 * 10));
  EXPECT_EQ(LayerOf("Head"), Layer("Room 2"));
  // Only the direct children of the model root move.
  EXPECT_EQ(LayerOf("Body/Hand"), hand);
  EXPECT_EQ(Object("Enemy/Model").Layer(), model);
}

}  // namespace
