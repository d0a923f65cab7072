#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/type_registry.hpp"
#include "engine/render/lamp.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/house/room.hpp"
#include "tests/game/house_test_level.hpp"

namespace {

using Common::Room;
using engine::Vec3;
using house_test::Body;
using house_test::Component;
using house_test::Json;
using house_test::Node;
using house_test::Volume;

const engine::Color kWarm{1, 0.8f, 0.5f, 1};
const engine::Color kDim{0.1f, 0.1f, 0.2f, 1};

// A room 10 wide, 4 high and 4 deep standing on the ground at `x`, with a lamp, a model on the layer `layer` and
// a doorway trigger just outside each side wall.
// `parent` is the path of the object it is placed under ("" for a root).
Json RoomNode(const std::string& name, float x, Json fields = Json::object(), const std::string& layer = "Room 1",
              const std::string& parent = "House/") {
  const std::string path = parent + name;
  fields.update({{"_directionalLight", path + "/Lamp"},
                 {"_lightOnColor", {kWarm.r, kWarm.g, kWarm.b, kWarm.a}},
                 {"_lightOffColor", {kDim.r, kDim.g, kDim.b, kDim.a}},
                 {"_collider", path + "/Volume"},
                 {"_roomCollisionEvents", path + "/Volume"},
                 {"_modelGO", path + "/Model"},
                 {"_entrancesCollisionEvents", {path + "/Left Doorway", path + "/Right Doorway"}}});
  return Node(name, {x, 0, 0}, {Component("Common.Room", fields)},
              {{"children",
                {Node("Lamp", {0, 3.5f, 0}, {Component("Lamp")}), Volume("Volume", {0, 2, 0}, {10, 4, 4}),
                 Volume("Left Doorway", {-5.5f, 1, 0}, {1, 2, 2}), Volume("Right Doorway", {5.5f, 1, 0}, {1, 2, 2}),
                 Node("Model", {0, 0, 0}, Json::array(), {{"layer", layer}})}}});
}

// Counts the five shared events, in the order they come. The events are static and outlive the log, so it
// unsubscribes itself: a failed test that leaves a room standing must not leave later tests calling into a dead log.
struct EventLog {
  EventLog() {
    Room::EnemyNearDoorway.Subscribe(this, &EventLog::OnEnemyNearDoorway);
    Room::EnemyEntered.Subscribe(this, &EventLog::OnEnemyEntered);
    Room::PlayerEntered.Subscribe(this, &EventLog::OnPlayerEntered);
    Room::LightOn.Subscribe(this, &EventLog::OnLightOn);
    Room::LightOff.Subscribe(this, &EventLog::OnLightOff);
  }
  ~EventLog() {
    Room::EnemyNearDoorway.Unsubscribe(this, &EventLog::OnEnemyNearDoorway);
    Room::EnemyEntered.Unsubscribe(this, &EventLog::OnEnemyEntered);
    Room::PlayerEntered.Unsubscribe(this, &EventLog::OnPlayerEntered);
    Room::LightOn.Unsubscribe(this, &EventLog::OnLightOn);
    Room::LightOff.Unsubscribe(this, &EventLog::OnLightOff);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  void OnEnemyNearDoorway(Room& room, Enemy::Controller& who) { Add("EnemyNearDoorway", room, who); }
  void OnEnemyEntered(Room& room, Enemy::Controller& who) { Add("EnemyEntered", room, who); }
  void OnPlayerEntered(Room& room) { Add("PlayerEntered", room); }
  void OnLightOn(Room& room) { Add("LightOn", room); }
  void OnLightOff(Room& room) { Add("LightOff", room); }

  void Add(const std::string& event, Room& room) { events.push_back(event + " " + room.gameObject().Name()); }
  void Add(const std::string& event, Room& room, Enemy::Controller& who) {
    Add(who.gameObject().Name() == "Ann" ? event : event + " (someone else)", room);
  }
  std::vector<std::string> events;
};

size_t SubscriberCount() {
  return Room::EnemyNearDoorway.Count() + Room::EnemyEntered.Count() + Room::PlayerEntered.Count() +
         Room::LightOn.Count() + Room::LightOff.Count();
}

// The kitchen from x -5 to 5 and the hall from 5 to 15 (they share the face at x = 5); the ghost and the enemy,
// Ann, wait at the far left. Ann is only her controller: she walks where a test puts her.
class HouseRoom : public house_test::LevelTest {
 protected:
  void BuildHouse(Json kitchenFields = Json::object(), Json hallFields = Json::object()) {
    house = &Build(Node("House", {0, 0, 0}, Json::array(),
                        {{"children",
                          {RoomNode("Kitchen", 0, kitchenFields), RoomNode("Hall", 10, hallFields, "Room 2"),
                           Body("Ghost", "Player", {-20, 1, 0}),
                           Body("Ann", "Enemy", {-20, 1, 0}, {Component("Enemy.Controller")})}}}));
    kitchen = &Get<Room>(*house, "Kitchen");
    hall = &Get<Room>(*house, "Hall");
    ghost = &Object(*house, "Ghost");
    enemy = &Get<Enemy::Controller>(*house, "Ann");
  }

  // Ann steps to `x` on the ground and a frame passes.
  void Walk(float x) { MoveTo(enemy->gameObject(), {x, 1, 0}); }

  engine::Lamp& Lamp(Room& room) { return Get<engine::Lamp>(room.gameObject(), "Lamp"); }

  engine::GameObject* house = nullptr;
  Room* kitchen = nullptr;
  Room* hall = nullptr;
  engine::GameObject* ghost = nullptr;
  Enemy::Controller* enemy = nullptr;
};

TEST_F(HouseRoom, EveryRoomStartsDarkAndSaysSoOnce) {
  // A listener from before the level, as the ghost and the enemy subscribe while the level is being created.
  EventLog events;
  BuildHouse();
  EXPECT_EQ(events.events, (std::vector<std::string>{"LightOff Kitchen", "LightOff Hall"}));
  for (Room* room : {kitchen, hall}) {
    EXPECT_FALSE(room->IsLightOn());
    EXPECT_FALSE(Lamp(*room).Enabled());
    EXPECT_EQ(Lamp(*room).LightColor(), kDim);
  }
}

TEST_F(HouseRoom, SwitchingRaisesItsEventEveryTimeWithoutLookingAtTheLamp) {
  BuildHouse();
  EventLog events;

  kitchen->TurnOnLight();
  EXPECT_TRUE(kitchen->IsLightOn());
  EXPECT_TRUE(Lamp(*kitchen).Enabled());
  EXPECT_EQ(Lamp(*kitchen).LightColor(), kWarm);
  kitchen->TurnOnLight();
  kitchen->ToggleLight();
  EXPECT_FALSE(kitchen->IsLightOn());
  EXPECT_FALSE(Lamp(*kitchen).Enabled());
  EXPECT_EQ(Lamp(*kitchen).LightColor(), kDim);
  kitchen->TurnOffLight();
  kitchen->ToggleLight();

  EXPECT_EQ(events.events, (std::vector<std::string>{"LightOn Kitchen", "LightOn Kitchen", "LightOff Kitchen",
                                                     "LightOff Kitchen", "LightOn Kitchen"}));
  EXPECT_FALSE(hall->IsLightOn());
}

TEST_F(HouseRoom, InsideMeansWithinTheVolumesBoxFacesIncluded) {
  BuildHouse();
  struct Case {
    Vec3 point;
    bool inKitchen;
  };
  const Case cases[] = {
      {{0, 2, 0}, true},      {{-5, 0, -2}, true},     {{5, 4, 2}, true},  // centre, two corners
      {{0, 0, 0}, true},      {{-5.01f, 2, 0}, false}, {{0, 4.01f, 0}, false},
      {{0, 2, 2.01f}, false}, {{0, -0.01f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<float>{c.point.x, c.point.y, c.point.z}));
    EXPECT_EQ(kitchen->IsInside(c.point), c.inKitchen);
  }

  // The box is the volume as it stands at the call.
  kitchen->transform().SetPosition({0, 10, 0});
  EXPECT_FALSE(kitchen->IsInside({0, 2, 0}));
  EXPECT_TRUE(kitchen->IsInside({0, 12, 0}));
}

TEST_F(HouseRoom, FindAndTheGhostsRoomAnswerTheFirstRoomInCreationOrder) {
  BuildHouse();
  ASSERT_EQ(Room::Rooms().size(), 2u);
  EXPECT_EQ(Room::Rooms()[0], kitchen);
  EXPECT_EQ(Room::Rooms()[1], hall);

  EXPECT_EQ(Room::Find({0, 1, 0}), kitchen);
  EXPECT_EQ(Room::Find({10, 1, 0}), hall);
  EXPECT_EQ(Room::Find({5, 1, 0}), kitchen);  // on the shared face: both hold it, the first answers
  EXPECT_EQ(Room::Find({30, 1, 0}), nullptr);

  EXPECT_EQ(Room::GetRoomWithPlayer(), nullptr);
  EXPECT_FALSE(kitchen->IsPlayerInside());
  ghost->transform().SetPosition({5, 1, 0});
  EXPECT_EQ(Room::GetRoomWithPlayer(), kitchen);
  EXPECT_TRUE(kitchen->IsPlayerInside());
  EXPECT_TRUE(hall->IsPlayerInside());
  ghost->transform().SetPosition({12, 1, 0});
  EXPECT_EQ(Room::GetRoomWithPlayer(), hall);
}

TEST_F(HouseRoom, LayerIsTheModelsLayer) {
  BuildHouse();
  EXPECT_EQ(kitchen->Layer(), world.Layers().NameToLayer("Room 1"));
  EXPECT_EQ(hall->Layer(), world.Layers().NameToLayer("Room 2"));
  EXPECT_NE(kitchen->Layer(), hall->Layer());
}

TEST_F(HouseRoom, GhostEnteringIsAnnouncedAndLeavingIsNot) {
  BuildHouse();
  world.StepFrame();
  EventLog events;
  kitchen->TurnOnLight();
  events.events.clear();

  MoveTo(*ghost, {0, 1, 0});
  EXPECT_EQ(events.events, (std::vector<std::string>{"PlayerEntered Kitchen"}));
  EXPECT_EQ(log.Count("<b>Kitchen</b>: Player entered"), 1u);

  MoveTo(*ghost, {-20, 1, 0});  // out of a lit room
  EXPECT_EQ(events.events.size(), 1u);
  EXPECT_TRUE(kitchen->IsLightOn());
}

TEST_F(HouseRoom, AutoToggleRoomLightsUpBeforeItAnnouncesTheEnemy) {
  BuildHouse({{"_autoToggleLight", true}});
  world.StepFrame();
  EventLog events;

  Walk(0);
  EXPECT_EQ(events.events, (std::vector<std::string>{"LightOn Kitchen", "EnemyEntered Kitchen"}));
  EXPECT_TRUE(kitchen->IsLightOn());
  EXPECT_TRUE(Lamp(*kitchen).Enabled());
  EXPECT_EQ(log.Count("<b>Kitchen</b>: Enemy Ann  entered"), 1u);

  Walk(-20);
  EXPECT_EQ(events.events.back(), "LightOff Kitchen");
  EXPECT_FALSE(kitchen->IsLightOn());

  // Already lit when she comes in: the lamp is switched on again, and says so again.
  kitchen->TurnOnLight();
  events.events.clear();
  Walk(0);
  EXPECT_EQ(events.events, (std::vector<std::string>{"LightOn Kitchen", "EnemyEntered Kitchen"}));
}

TEST_F(HouseRoom, PlainRoomLeavesItsLampToOthers) {
  BuildHouse();
  world.StepFrame();
  EventLog events;
  Walk(0);
  Walk(-20);
  kitchen->TurnOnLight();
  Walk(0);
  Walk(-20);
  EXPECT_EQ(events.events,
            (std::vector<std::string>{"EnemyEntered Kitchen", "LightOn Kitchen", "EnemyEntered Kitchen"}));
  EXPECT_TRUE(kitchen->IsLightOn());
}

TEST_F(HouseRoom, ClearedAutoToggleLeavesTheLampAsItIs) {
  BuildHouse({{"_autoToggleLight", true}});
  world.StepFrame();
  Walk(0);
  kitchen->SetLightAutoToggle(false);  // as a broken chandelier does
  EventLog events;
  Walk(-20);
  EXPECT_TRUE(kitchen->IsLightOn());
  kitchen->TurnOffLight();
  Walk(0);
  EXPECT_FALSE(kitchen->IsLightOn());
  EXPECT_EQ(events.events, (std::vector<std::string>{"LightOff Kitchen", "EnemyEntered Kitchen"}));
}

TEST_F(HouseRoom, EnemyAtADoorwayIsAnnouncedOnlyFromOutsideTheRoom) {
  BuildHouse();
  world.StepFrame();
  EventLog events;

  Walk(-5.5f);  // the kitchen's left doorway, outside the kitchen
  EXPECT_EQ(events.events, (std::vector<std::string>{"EnemyNearDoorway Kitchen"}));
  EXPECT_EQ(log.Count("<b>Kitchen</b>: Enemy Ann enter<b>ing</b>"), 1u);

  Walk(0);
  Walk(-4.9f);  // touching the same doorway from inside
  EXPECT_EQ(events.events, (std::vector<std::string>{"EnemyNearDoorway Kitchen", "EnemyEntered Kitchen"}));

  // The hall's doorway reaches into the kitchen: standing there she is outside the hall, so the hall announces her.
  Walk(4.5f);
  Walk(10);
  EXPECT_EQ(events.events, (std::vector<std::string>{"EnemyNearDoorway Kitchen", "EnemyEntered Kitchen",
                                                     "EnemyNearDoorway Hall", "EnemyEntered Hall"}));
  EXPECT_EQ(log.Count("<b>Hall</b>: Enemy Ann enter<b>ing</b>"), 1u);
  EXPECT_EQ(log.Count("<b>Hall</b>: Enemy Ann  entered"), 1u);
}

TEST_F(HouseRoom, ThingsThatAreNeitherGhostNorEnemyAreIgnored) {
  BuildHouse({{"_autoToggleLight", true}});
  engine::GameObject& cat = Build(Body("Cat", "Untagged", {-20, 1, 0}));
  // Tagged as the enemy, but without an enemy's controller.
  engine::GameObject& dummy = Build(Body("Dummy", "Enemy", {-20, 1, 0}));
  world.StepFrame();
  EventLog events;
  for (engine::GameObject* walker : {&cat, &dummy}) {
    MoveTo(*walker, {-5.5f, 1, 0});  // the kitchen's left doorway
    MoveTo(*walker, {0, 1, 0});
    MoveTo(*walker, {-20, 1, 0});
  }
  EXPECT_TRUE(events.events.empty());
  EXPECT_FALSE(kitchen->IsLightOn());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Info).empty());
}

TEST_F(HouseRoom, DestroyingOneRoomEmptiesTheCacheAndEveryRoomEvent) {
  BuildHouse();
  world.StepFrame();
  EventLog events;
  engine::Ref<Room> kitchenRef = kitchen;
  const std::vector<engine::Ref<Room>>& rooms = Room::Rooms();
  ASSERT_EQ(rooms.size(), 2u);
  ASSERT_GT(SubscriberCount(), 5u);  // the enemy listens too

  world.Destroy(kitchen->gameObject());
  world.StepFrame();
  EXPECT_EQ(SubscriberCount(), 0u);
  EXPECT_FALSE(kitchenRef);

  // The hall is still there and still works, but nobody hears it any more.
  hall->TurnOnLight();
  MoveTo(*ghost, {10, 1, 0});
  EXPECT_TRUE(events.events.empty());
  EXPECT_TRUE(log.Contains("<b>Hall</b>: Player entered"));

  // Asked again, the cache is searched afresh and holds only the room that is left.
  ASSERT_EQ(Room::Rooms().size(), 1u);
  EXPECT_EQ(Room::Rooms()[0], hall);
  EXPECT_EQ(Room::Find({0, 1, 0}), nullptr);
}

TEST_F(HouseRoom, RoomsDestroyedTogetherLeaveNothingBehind) {
  BuildHouse();
  world.StepFrame();
  EventLog events;
  ASSERT_EQ(Room::Rooms().size(), 2u);
  world.Destroy(*house);
  world.StepFrame();
  EXPECT_TRUE(Room::Rooms().empty());
  EXPECT_EQ(Room::Find({0, 1, 0}), nullptr);
  EXPECT_EQ(Room::GetRoomWithPlayer(), nullptr);
  EXPECT_EQ(SubscriberCount(), 0u);
}

// Reads the room cache when it is destroyed, as any component might while a level is torn down.
class RoomCacheReader : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Room>>* seen = nullptr;

 protected:
  void OnDestroy() override { *seen = Room::Rooms(); }
};

TEST_F(HouseRoom, CacheReadWhileRoomsAreTornDownReadsEmptyAfterwards) {
  engine::TypeRegistry::Global().Register<RoomCacheReader>("Test.RoomCacheReader");
  engine::GameObject& kitchenRoot = Build(RoomNode("Kitchen", 0, Json::object(), "Room 1", ""));
  engine::GameObject& reader = Build(Node("Reader", {0, 0, 0}, {Component("Test.RoomCacheReader")}));
  engine::GameObject& hallRoot = Build(RoomNode("Hall", 10, Json::object(), "Room 2", ""));
  std::vector<engine::Ref<Room>> seen;
  reader.GetComponent<RoomCacheReader>()->seen = &seen;
  world.StepFrame();

  // Separate objects, destroyed one after the other in one frame: the reader comes between the two rooms.
  world.Destroy(kitchenRoot);
  world.Destroy(reader);
  world.Destroy(hallRoot);
  world.StepFrame();

  ASSERT_FALSE(seen.empty());  // the hall was still standing when the reader looked
  for (const engine::Ref<Room>& room : seen) EXPECT_FALSE(room);
  EXPECT_TRUE(Room::Rooms().empty());
}

}  // namespace
