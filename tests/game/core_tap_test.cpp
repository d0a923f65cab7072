/*
 * Checks two ways in which physics reaches game code. A tap casts a ray from the main camera, and
 * only the nearest hit counts: it raises the static Clicked event if that object has a Clickable.
 * Trigger callbacks are passed on as events by a CollisionEvents component. The tap fixture
 * records the names of clicked objects in the order they arrive.
 */
#include <gtest/gtest.h>

#include "engine/core/ref.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/clickable.hpp"
#include "game/core/collision_events.hpp"
#include "game/game_layers.hpp"

namespace {

using engine::Vec3;

// A side view: the camera 10 units in front of the house, looking at it along +Z.
class Taps : public ::testing::Test {
 protected:
  Taps() {
    // The layers must be defined before a test looks them up by name.
    DefineGameLayers(world.Layers());
    engine::GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>();
    hits.clear();
    // Clicked is shared by all Clickables, so one subscription hears the taps on each object a
    // test creates.
    Common::Clickable::Clicked.Subscribe(engine::Event<const engine::RaycastHit&>::Handler(
        [this](const engine::RaycastHit& hit) { hits.push_back(hit.gameObject()->Name()); }));
  }

  engine::GameObject& Tappable(const char* name, Vec3 position, Vec3 size, bool clickable = true) {
    engine::GameObject& object = world.CreateObject(name);
    object.transform().SetPosition(position);
    object.AddComponent<engine::BoxCollider>().SetSize(size);
    if (clickable) object.AddComponent<Common::Clickable>();
    return object;
  }

  // Taps along the camera's axis, so objects around x = 0, y = 0 are hit. The press and the
  // release each get a frame.
  void TapCentre() {
    world.Pointer().SetPointer(true, {360, 640});
    world.StepFrame();
    world.Pointer().SetPointer(false, {360, 640});
    world.StepFrame();
  }

  engine::SteppingWorld world;
  std::vector<std::string> hits;
};

TEST_F(Taps, ObjectInFrontOfTheFloorRaisesExactlyOneClick) {
  Tappable("Floor", {0, 0, 2}, {20, 20, 1});
  // The Chair's front face is at z = -0.5, 9.5 units from the camera, and the Floor's at z = 1.5,
  // 11.5 units away. Both are clickable, but only the nearer one may report.
  Tappable("Chair", {0, 0, 0}, {1, 1, 1});
  TapCentre();
  EXPECT_EQ(hits, std::vector<std::string>{"Chair"});
}

TEST_F(Taps, IgnoreRaycastAndGhostObstacleVolumesLetTheTapThrough) {
  Tappable("Floor", {0, 0, 2}, {20, 20, 1});
  // Both volumes are clickable and nearer than the Floor: the room starts 7.5 units from the
  // camera and the obstacle 10.5. Only their layers make the ray pass them.
  engine::GameObject& room = Tappable("Room volume", {0, 0, 0}, {5, 5, 5});
  room.SetLayer(world.Layers().NameToLayer("Ignore Raycast"));
  engine::GameObject& obstacle = Tappable("Obstacle", {0, 0, 1}, {1, 1, 1});
  obstacle.SetLayer(world.Layers().NameToLayer("Ghost Obstacle"));
  TapCentre();
  EXPECT_EQ(hits, std::vector<std::string>{"Floor"});
}

TEST_F(Taps, NearestHitWithoutAClickableRaisesNothing) {
  Tappable("Floor", {0, 0, 2}, {20, 20, 1});
  // The box stops the ray although it cannot be clicked; the tap does not go on to the Floor
  // behind it.
  Tappable("Plain box", {0, 0, 0}, {1, 1, 1}, /*clickable=*/false);
  TapCentre();
  EXPECT_TRUE(hits.empty());
}

TEST_F(Taps, DestroyingOneClickableEmptiesTheSharedSubscribers) {
  Tappable("Floor", {0, 0, 2}, {20, 20, 1});
  // At x = 3 with a width of 1 the Chair covers 2.5 to 3.5, out of the tap's way. It is here only
  // to be destroyed.
  engine::GameObject& chair = Tappable("Chair", {3, 0, 0}, {1, 1, 1});
  world.Destroy(chair);
  world.StepFrame();
  // Destroying one Clickable clears the whole shared event, including the fixture's handler, which
  // had nothing to do with the Chair. Code that listens must subscribe again afterwards.
  EXPECT_TRUE(Common::Clickable::Clicked.Empty());
  TapCentre();  // the floor still casts, but nobody listens
  EXPECT_TRUE(hits.empty());
}

TEST(Relays, TriggerCallbacksBecomeEventsAndNoSubscriberIsSilent) {
  engine::SteppingWorld world;
  engine::GameObject& volume = world.CreateObject("Volume");
  volume.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
  auto& relay = volume.AddComponent<Common::CollisionEvents>();
  engine::GameObject& body = world.CreateObject("Body");
  // The body starts outside the volume, so that moving it to the origin is a real entry.
  body.transform().SetPosition({5, 0, 0});
  body.AddComponent<engine::BoxCollider>();
  body.AddComponent<engine::Rigidbody>();

  world.StepFrame();
  body.transform().SetPosition({0, 0, 0});
  world.StepFrame();  // nobody subscribed yet: nothing to do

  std::vector<std::string> seen;
  relay.TriggerStays.Subscribe(engine::Event<engine::Collider&>::Handler(
      [&](engine::Collider& other) { seen.push_back("stay " + other.Name()); }));
  relay.TriggerExit.Subscribe(engine::Event<engine::Collider&>::Handler(
      [&](engine::Collider& other) { seen.push_back("exit " + other.Name()); }));
  world.StepFrame();
  body.transform().SetPosition({5, 0, 0});
  world.StepFrame();
  // The entry came before the subscriptions and is not repeated. One frame inside gives one stay,
  // and the frame of leaving gives an exit without another stay. The name is that of the other
  // collider, not the volume's.
  EXPECT_EQ(seen, (std::vector<std::string>{"stay Body", "exit Body"}));
}

}  // namespace
