/*
 * Checks which rooms a floor claims and how a floor is found from a room. A floor takes the rooms
 * listed in its level data or, with an empty list, searches the nodes below it. Each test builds a
 * small house and reads the result straight after Build, with no frame stepped first, so the rooms
 * must be settled by then. The log shows which way was taken and whether it failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "game/house/floor.hpp"
#include "game/house/room.hpp"
#include "tests/game/house_test_level.hpp"

namespace {

using house_test::Component;
using house_test::Json;
using house_test::Node;

// Has to match the floor's log text. The test that expects its absence would pass with any wrong
// text; the tests that count it are the ones that notice a mismatch.
constexpr const char* kLookingForRooms =
    "Rooms are not assigned from the Inspector. Looking for rooms in children objects.";

// The room's own fields are left unset; `extra` goes to the node, for example to make it inactive.
Json RoomNode(const std::string& name, Json extra = Json::object()) {
  return Node(name, {0, 0, 0}, {Component("Common.Room")}, extra);
}

class HouseFloor : public house_test::LevelTest {};

TEST_F(HouseFloor, ListedRoomsAreItsRoomsAndTheEntranceIsItsNode) {
  // Kitchen is listed but stands beside the floor, Pantry stands below it but is not listed, and
  // Attic is neither, so the list and the hierarchy give opposite answers.
  engine::GameObject& house = Build(
      Node("House", {0, 0, 0}, Json::array(),
           {{"children",
             {Node("Ground", {0, 0, 0},
                   {Component("Common.Floor", {{"_rooms", {"House/Kitchen"}}, {"_entrance", "House/Ground/Stairs"}})},
                   {{"children", {Node("Stairs", {-6, 0, 0}), RoomNode("Pantry")}}}),
              RoomNode("Kitchen"), RoomNode("Attic")}}}));
  auto& ground = Get<Common::Floor>(house, "Ground");

  EXPECT_TRUE(ground.Contains(Get<Common::Room>(house, "Kitchen")));
  // A list given in the level is the whole list: rooms below the floor are not added.
  EXPECT_FALSE(ground.Contains(Get<Common::Room>(house, "Ground/Pantry")));
  EXPECT_FALSE(ground.Contains(Get<Common::Room>(house, "Attic")));
  EXPECT_EQ(ground.Entrance(), &Object(house, "Ground/Stairs").transform());
  EXPECT_FALSE(log.Contains(kLookingForRooms));
}

TEST_F(HouseFloor, EmptyListTakesTheActiveRoomsBelowAndLogsOnlyTheInfo) {
  // Hall lies two levels down under a plain node, which shows the search is not limited to direct
  // children. Closet is below the floor too but inactive, and Attic is active but outside it.
  engine::GameObject& house =
      Build(Node("House", {0, 0, 0}, Json::array(),
                 {{"children",
                   {Node("Ground", {0, 0, 0}, {Component("Common.Floor", {{"_rooms", Json::array()}})},
                         {{"children",
                           {RoomNode("Kitchen"), RoomNode("Closet", {{"active", false}}),
                            Node("Wing", {0, 0, 0}, Json::array(), {{"children", {RoomNode("Hall")}}})}}}),
                    RoomNode("Attic")}}}));
  auto& ground = Get<Common::Floor>(house, "Ground");

  EXPECT_TRUE(ground.Contains(Get<Common::Room>(house, "Ground/Kitchen")));
  EXPECT_TRUE(ground.Contains(Get<Common::Room>(house, "Ground/Wing/Hall")));
  EXPECT_FALSE(ground.Contains(Get<Common::Room>(house, "Ground/Closet")));
  EXPECT_FALSE(ground.Contains(Get<Common::Room>(house, "Attic")));
  // No entrance was given, and this is not reported as an error.
  EXPECT_EQ(ground.Entrance(), nullptr);
  EXPECT_EQ(log.Count(kLookingForRooms), 1u);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Exception).empty());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(HouseFloor, FloorWithoutRoomsReportsANullReferenceAndContainsNothing) {
  // The list is left out here instead of being empty, which leads to the same search. Kitchen is a
  // sibling, so nothing is found below Cellar.
  engine::GameObject& house =
      Build(Node("House", {0, 0, 0}, Json::array(),
                 {{"children", {Node("Cellar", {0, 0, 0}, {Component("Common.Floor")}), RoomNode("Kitchen")}}}));

  EXPECT_EQ(log.Count(kLookingForRooms), 1u);
  // Must be an ASSERT: the next check reads element 0, which does not exist if nothing was logged.
  ASSERT_EQ(log.Texts(engine::LogLevel::Exception).size(), 1u);
  EXPECT_EQ(log.Texts(engine::LogLevel::Exception)[0],
            "NullReferenceException: Floor Cellar doesn't have rooms initialized");
  EXPECT_FALSE(Get<Common::Floor>(house, "Cellar").Contains(Get<Common::Room>(house, "Kitchen")));
  // The floor stays in the level and the game goes on.
  world.StepFrame();
  // The reported exception must not cost the node its component.
  EXPECT_NE(Object(house, "Cellar").GetComponent<Common::Floor>(), nullptr);
}

TEST_F(HouseFloor, FindAnswersTheFirstActiveFloorHoldingTheRoom) {
  // Kitchen belongs to two floors, Ground by hierarchy and Mezzanine by its list, so the order of
  // the nodes decides the answer. Shed belongs to none and gives null.
  engine::GameObject& house =
      Build(Node("House", {0, 0, 0}, Json::array(),
                 {{"children",
                   {Node("Ground", {0, 0, 0}, {Component("Common.Floor")}, {{"children", {RoomNode("Kitchen")}}}),
                    Node("First", {0, 4, 0}, {Component("Common.Floor")}, {{"children", {RoomNode("Bedroom")}}}),
                    // A second floor listing the kitchen comes later in the scene: the first one found answers.
                    Node("Mezzanine", {0, 2, 0}, {Component("Common.Floor", {{"_rooms", {"House/Ground/Kitchen"}}})}),
                    RoomNode("Shed")}}}));
  auto& kitchen = Get<Common::Room>(house, "Ground/Kitchen");

  EXPECT_EQ(Common::Floor::Find(kitchen), &Get<Common::Floor>(house, "Ground"));
  EXPECT_EQ(Common::Floor::Find(Get<Common::Room>(house, "First/Bedroom")), &Get<Common::Floor>(house, "First"));
  EXPECT_EQ(Common::Floor::Find(Get<Common::Room>(house, "Shed")), nullptr);

  // An inactive floor is not part of the search.
  Object(house, "Ground").SetActive(false);
  // Kitchen went inactive along with Ground, its parent, but Mezzanine still holds it: the list
  // was settled at build time, and Find asks for membership, not whether the room is active.
  EXPECT_EQ(Common::Floor::Find(kitchen), &Get<Common::Floor>(house, "Mezzanine"));
}

}  // namespace
