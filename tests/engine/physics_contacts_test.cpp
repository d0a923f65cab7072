#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
Journal g_journal;

// Writes every contact message it receives to the journal as "<object> <message> <other object>"; a hook may act
// on the message after it is written.
class ContactLog : public Behaviour {
 public:
  std::function<void(Collider& other)> onEnter;

  void OnTriggerEnter(Collider& other) override {
    Note("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(Collider& other) override {
    Note("hit", other);
    if (onEnter) onEnter(other);
  }
  void OnCollisionExit(Collider& other) override { Note("part", other); }

 private:
  void Note(const char* message, Collider& other) { g_journal.push_back(Name() + " " + message + " " + other.Name()); }
};

class Contacts : public ::testing::Test {
 protected:
  Contacts() { g_journal.clear(); }

  // A trigger box that logs what it hears.
  GameObject& Volume(std::string name, Vec3 position, Vec3 size = {2, 2, 2}) {
    GameObject& object = world.CreateObject(std::move(name));
    object.transform().SetPosition(position);
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    object.AddComponent<ContactLog>();
    return object;
  }
  // A moving body: a solid sphere of radius 0.25 with a Rigidbody, logging what it hears.
  GameObject& Body(std::string name, Vec3 position) {
    GameObject& object = Scenery(std::move(name), position);
    object.AddComponent<Rigidbody>();
    return object;
  }
  // The same sphere without a Rigidbody.
  GameObject& Scenery(std::string name, Vec3 position) {
    GameObject& object = world.CreateObject(std::move(name));
    object.transform().SetPosition(position);
    object.AddComponent<SphereCollider>().SetRadius(0.25f);
    object.AddComponent<ContactLog>();
    return object;
  }

  Journal Step() {
    world.StepFrame();
    return std::exchange(g_journal, {});
  }

  SteppingWorld world;
};

TEST_F(Contacts, BodyMovingThroughATriggerEntersStaysAndExitsOnce) {
  Volume("room", {0, 0, 0});
  GameObject& ghost = Body("ghost", {-3, 0, 0});
  const std::pair<float, Journal> frames[] = {
      {-3.0f, {}},
      {-1.0f, {"room enter ghost", "ghost enter room"}},  // the sphere reaches into the box
      {0.0f, {"room stay ghost", "ghost stay room"}},
      {1.25f, {"room stay ghost", "ghost stay room"}},  // touching the far face still counts
      {3.0f, {"room exit ghost", "ghost exit room"}},
      {5.0f, {}},
  };
  for (const auto& [x, expected] : frames) {
    ghost.transform().SetPosition({x, 0, 0});
    EXPECT_EQ(Step(), expected) << "at x = " << x;
  }
}

TEST_F(Contacts, AStepSendsExitsThenEntersThenStays) {
  Volume("house", {0, 0, 0}, {20, 4, 4});
  Volume("hall", {-2, 0, 0});
  Volume("kitchen", {2, 0, 0});
  GameObject& ghost = Body("ghost", {-2, 0, 0});
  Step();
  ghost.transform().SetPosition({2, 0, 0});
  EXPECT_EQ(Step(), (Journal{"hall exit ghost", "ghost exit hall", "kitchen enter ghost", "ghost enter kitchen",
                             "house stay ghost", "ghost stay house"}));
}

TEST_F(Contacts, OnlyPairsWithAMovingBodyReport) {
  Volume("volume", {0, 0, 0});
  GameObject& rock = Scenery("rock", {0, 0, 0});
  GameObject& pebble = Scenery("pebble", {0, 0.2f, 0});
  EXPECT_EQ(Step(), Journal{});

  // Marking the rock a body makes its contacts count, with the trigger and with the solid pebble alike; solids
  // collide without staying.
  rock.AddComponent<Rigidbody>();
  EXPECT_EQ(Step(), (Journal{"volume enter rock", "rock enter volume", "rock hit pebble", "pebble hit rock"}));
  EXPECT_EQ(Step(), (Journal{"volume stay rock", "rock stay volume"}));
  pebble.transform().SetPosition({0, 5, 0});
  EXPECT_EQ(Step(), (Journal{"rock part pebble", "pebble part rock", "volume stay rock", "rock stay volume"}));
}

TEST_F(Contacts, CollidersOfOneBodyBelongTogether) {
  GameObject& enemy = Body("enemy", {10, 0, 0});
  // The flashlight is a trigger on a child of the body: it moves with the body and never touches the body itself.
  GameObject& flashlight = Volume("flashlight", {10, 0, 0});
  flashlight.transform().SetParent(&enemy.transform());
  Scenery("lamp", {11, 0, 0});
  EXPECT_EQ(Step(), (Journal{"flashlight enter lamp", "lamp enter flashlight"}));
}

TEST_F(Contacts, InactiveObjectsDisabledCollidersAndDisabledBehavioursTakeNoPart) {
  GameObject& room = Volume("room", {0, 0, 0});
  auto& roomBox = *room.GetComponent<BoxCollider>();
  roomBox.SetEnabled(false);
  GameObject& ghost = Body("ghost", {0, 0, 0});
  ghost.SetActive(false);
  EXPECT_EQ(Step(), Journal{});

  ghost.SetActive(true);
  EXPECT_EQ(Step(), Journal{});
  roomBox.SetEnabled(true);
  ghost.GetComponent<ContactLog>()->SetEnabled(false);
  EXPECT_EQ(Step(), Journal{"room enter ghost"});
}

// Each way a collider can leave the physics world while inside a trigger, and how it comes back.
struct Departure {
  const char* name;
  std::function<void(GameObject& room, GameObject& ghost)> leave;
  std::function<void(GameObject& room, GameObject& ghost)> comeBack;
};

class ContactsDeparture : public Contacts, public ::testing::WithParamInterface<Departure> {};

TEST_P(ContactsDeparture, SendsNoExitAndReturningEntersAfresh) {
  GameObject& room = Volume("room", {0, 0, 0});
  GameObject& ghost = Body("ghost", {0, 0, 0});
  Step();
  GetParam().leave(room, ghost);
  EXPECT_EQ(Step(), Journal{});
  EXPECT_EQ(Step(), Journal{});
  GetParam().comeBack(room, ghost);
  EXPECT_EQ(Step(), (Journal{"room enter ghost", "ghost enter room"}));
  EXPECT_EQ(Step(), (Journal{"room stay ghost", "ghost stay room"}));
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ContactsDeparture,
    ::testing::Values(
        Departure{"BodyDeactivated", [](GameObject&, GameObject& ghost) { ghost.SetActive(false); },
                  [](GameObject&, GameObject& ghost) { ghost.SetActive(true); }},
        Departure{"BodyColliderDisabled",
                  [](GameObject&, GameObject& ghost) { ghost.GetComponent<SphereCollider>()->SetEnabled(false); },
                  [](GameObject&, GameObject& ghost) { ghost.GetComponent<SphereCollider>()->SetEnabled(true); }},
        Departure{"TriggerDeactivated", [](GameObject& room, GameObject&) { room.SetActive(false); },
                  [](GameObject& room, GameObject&) { room.SetActive(true); }},
        // Off and on again between two steps is a new membership all the same.
        Departure{"BodyDeactivatedAndBackAtOnce",
                  [](GameObject&, GameObject& ghost) {
                    ghost.SetActive(false);
                    ghost.SetActive(true);
                    ghost.transform().SetPosition({9, 0, 0});
                  },
                  [](GameObject&, GameObject& ghost) {
                    ghost.transform().SetPosition({0, 0, 0});
                  }},
        Departure{"BodyDestroyed", [](GameObject&, GameObject& ghost) { ghost.world().DestroyImmediate(ghost); },
                  [](GameObject& room, GameObject&) {
                    GameObject& second = room.world().CreateObject("ghost");
                    second.AddComponent<SphereCollider>().SetRadius(0.25f);
                    second.AddComponent<Rigidbody>();
                    second.AddComponent<ContactLog>();
                  }}),
    [](const ::testing::TestParamInfo<Departure>& instance) { return std::string(instance.param.name); });

TEST_F(Contacts, CallbacksMayDestroyOrDeactivateWhatTheyHear) {
  // The trap destroys whatever enters it; the guard on the same object, listed after it, hears nothing of a
  // visitor that is gone, and neither does the visitor.
  GameObject& trap = Volume("trap", {0, 0, 0});
  trap.GetComponent<ContactLog>()->onEnter = [&](Collider& other) { world.DestroyImmediate(other.gameObject()); };
  trap.AddComponent<ContactLog>();
  Body("mouse", {0, 0, 0});

  // The switch turns itself off on the first entry: the second visitor of the same step is not reported.
  GameObject& lightSwitch = Volume("switch", {10, 0, 0});
  lightSwitch.GetComponent<ContactLog>()->onEnter = [&](Collider&) { lightSwitch.SetActive(false); };
  Body("first", {10, -0.5f, 0});
  Body("second", {10, 0.5f, 0});

  // The spawner adds a body inside itself, which joins in the next step.
  GameObject& spawner = Volume("spawner", {20, 0, 0});
  spawner.GetComponent<ContactLog>()->onEnter = [&](Collider&) {
    spawner.GetComponent<ContactLog>()->onEnter = nullptr;
    Body("spawned", {20, 0.5f, 0});
  };
  Body("visitor", {20, -0.5f, 0});

  EXPECT_EQ(Step(),
            (Journal{"trap enter mouse", "switch enter first", "spawner enter visitor", "visitor enter spawner"}));
  EXPECT_EQ(Step(), (Journal{"spawner enter spawned", "spawned enter spawner", "spawner stay visitor",
                             "visitor stay spawner"}));
}

TEST_F(Contacts, RotatedTriggerReportsByItsTurnedShape) {
  // A long thin box turned 45 degrees about up: its bounds cover the corner where the ghost waits, the box does not.
  GameObject& beam = Volume("beam", {0, 0, 0}, {6, 1, 0.5f});
  beam.transform().SetEulerAngles({0, 45, 0});
  GameObject& ghost = Body("ghost", {1.8f, 0, 1.8f});
  EXPECT_EQ(Step(), Journal{});
  ghost.transform().SetPosition({1.8f, 0, -1.8f});  // along the beam's length
  EXPECT_EQ(Step(), (Journal{"beam enter ghost", "ghost enter beam"}));
}

}  // namespace
}  // namespace engine
