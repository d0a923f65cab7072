// Holds the world to its promise of no heap allocation per frame in steady play: tweens made and finished, tasks
// started from tasks, bodies moving in and out of triggers, objects switched on and off, and the first frame over
// objects just created (the systems make room as components register, in the frame that creates them).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/ref.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/lamp.hpp"
#include "engine/render/render_system.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

using testing_support::AllocationCount;

// Counts the trigger messages its object receives.
class ContactCount : public Behaviour {
 public:
  int enters = 0;
  int exits = 0;

  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
};

// Two references: a callback capturing them and a counter is larger than a std::function's own buffer.
using Refs = std::array<Ref<Object>, 2>;

class FrameAllocation : public ::testing::Test {
 protected:
  static constexpr int kTriggers = 8;

  FrameAllocation() {
    for (int i = 0; i < kTriggers; ++i) {
      GameObject& room = world.CreateObject("room " + std::to_string(i));
      room.transform().SetPosition({2.0f * i, 0, 0});
      auto& box = room.AddComponent<BoxCollider>();
      box.SetSize({1, 1, 1});
      box.SetIsTrigger(true);
      rooms.push_back(&room.AddComponent<ContactCount>());
    }
  }

  // A solid sphere of radius 0.25 with a Rigidbody at `position`, out of every trigger.
  Transform& Body(const std::string& name, const Vec3& position = {-10, 0, 0}) {
    GameObject& body = world.CreateObject(name);
    body.transform().SetPosition(position);
    body.AddComponent<SphereCollider>().SetRadius(0.25f);
    body.AddComponent<Rigidbody>();
    refs = {&body, rooms.front()};
    return body.transform();
  }

  int Enters() const {
    int enters = 0;
    for (const ContactCount* room : rooms) enters += room->enters;
    return enters;
  }

  SteppingWorld world;
  std::vector<ContactCount*> rooms;
  Refs refs;
};

void StartPulse(World* world, Transform* node, Refs refs, int* pulses);

// Every 0.3 s: a short pulse tween whose callback captures two references, then the next link of the chain,
// started from inside this one's last step (as a walk started from an arrival callback).
Task Pulse(World* world, Transform* node, Refs refs, int* pulses) {
  co_yield WaitSeconds{0.3};
  world->Tweens().Scale(*node, 1.1f, 0.1f, {.onComplete = [refs, pulses] { *pulses += refs[0] ? 1 : 0; }});
  StartPulse(world, node, refs, pulses);
}

// Calling a coroutine only creates it suspended, so a link that starts the next is no recursion; clang cannot see
// that through a direct self-call, so the next link is started from here.
void StartPulse(World* world, Transform* node, Refs refs, int* pulses) {
  world->Tasks().Start(Pulse(world, node, refs, pulses));
}

TEST_F(FrameAllocation, ASteadyFrameOfTweensTasksAndContactsDoesNotAllocate) {
  int laps = 0;
  int pulses = 0;
  for (const char* name : {"ghost", "enemy", "cat"}) {
    Transform& body = Body(name);
    world.Tweens()
        .CreateSequence({.loops = -1})
        .Append(world.Tweens().Move(body, {2.0f * kTriggers, 0, 0}, 1.0f))
        .AppendCallback([refs = refs, &laps] { laps += refs[0] ? 1 : 0; })
        .Append(world.Tweens().Move(body, {-2, 0, 0}, 1.0f));
    StartPulse(&world, &body, refs, &pulses);
  }
  world.StepSeconds(2.5);  // every kind of work has run once

  const int lapsBefore = laps;
  const int pulsesBefore = pulses;
  const int entersBefore = Enters();
  const AllocationCount allocations;
  world.StepSeconds(10);
  EXPECT_EQ(allocations.Count(), 0);
  // The work did go on.
  EXPECT_EQ(laps - lapsBefore, 3 * 5);
  EXPECT_GE(pulses - pulsesBefore, 3 * 30);
  EXPECT_EQ(Enters() - entersBefore, 3 * 10 * kTriggers);
}

// More contacts than in any step before, the first message to each trigger included, without growing a buffer.
TEST_F(FrameAllocation, ContactsBeyondAnyEarlierStepDoNotAllocate) {
  std::vector<Transform*> bodies;
  // Apart from each other and from the triggers.
  const auto outside = [](int i) { return Vec3(-10, 0, 2.0f * i); };
  for (int i = 0; i < kTriggers; ++i) bodies.push_back(&Body("body " + std::to_string(i), outside(i)));
  world.StepFrames(2);  // nothing touches yet

  const AllocationCount allocations;
  for (int i = 0; i < kTriggers; ++i) {
    bodies[static_cast<size_t>(i)]->SetPosition({2.0f * i, 0, 0});
    world.StepFrame();
  }
  for (int i = 0; i < kTriggers; ++i) bodies[static_cast<size_t>(i)]->SetPosition(outside(i));
  world.StepFrame();
  EXPECT_EQ(allocations.Count(), 0);
  for (const ContactCount* room : rooms) {
    EXPECT_EQ(room->enters, 1);
    EXPECT_EQ(room->exits, 1);
  }
}

// Counts the animation events sent to its object.
class Blink final : public Component {
 public:
  int blinks = 0;
  void OnBlink() { ++blinks; }

  template <class B>
  static void Describe(B& b) {
    b.Method("OnBlink", &Blink::OnBlink);
  }
};

// A room as a level brings it: a trigger with a lamp, an animated prop with an event, and a canvas with an image, a
// text and a button, under one root.
GameObject& Room(World& world, const std::shared_ptr<const AnimatorController>& blinking, int i) {
  GameObject& root = world.CreateObject("room root " + std::to_string(i));
  GameObject& room = world.CreateObject("room", &root.transform());
  room.transform().SetPosition({2.0f * i, 0, 10});
  room.AddComponent<BoxCollider>().SetIsTrigger(true);
  room.AddComponent<Lamp>().SetEnabled(false);
  GameObject& prop = world.CreateObject("prop", &root.transform());
  prop.AddComponent<Blink>();
  prop.AddComponent<Animator>().SetController(blinking);
  GameObject& canvas = world.CreateObject("canvas", &root.transform());
  canvas.AddComponent<Canvas>();
  world.CreateObject("image", &canvas.transform()).AddComponent<Image>();
  world.CreateObject("text", &canvas.transform()).AddComponent<Text>();
  world.CreateObject("button", &canvas.transform()).AddComponent<Button>();
  return root;
}

TEST_F(FrameAllocation, TheFirstFrameOverNewObjectsAndSwitchingThemOnAndOffDoNotAllocate) {
  TypeRegistry::Global().Register<Blink>("Test.Blink");
  AnimatorControllerResult blinking = AnimatorController::Create(
      {{{.name = "Blink", .length = 0.5f, .loop = true, .events = {{0.5f, "OnBlink"}}}}, {}, ""});
  ASSERT_TRUE(blinking.controller) << blinking.error;
  Transform& body = Body("ghost", {0, 0, 10});  // inside the first room
  world.StepFrames(2);

  constexpr int kRooms = 12;
  std::vector<GameObject*> roots;
  for (int i = 0; i < kRooms; ++i) roots.push_back(&Room(world, blinking.controller, i));
  {
    const AllocationCount allocations;
    world.StepFrame();
    EXPECT_EQ(allocations.Count(), 0) << "the first frame over new objects";
  }

  const AllocationCount allocations;
  for (GameObject* room : roots) room->SetActive(false);
  world.StepFrame();
  for (GameObject* room : roots) {
    room->SetActive(true);
    room->transform().Find("room")->gameObject().GetComponent<Lamp>()->SetEnabled(true);
    world.StepFrame();
  }
  for (int i = 0; i < kRooms; ++i) {
    body.SetPosition({2.0f * i, 0, 10});
    world.StepSeconds(0.5);
  }
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(RenderSystem::Of(world).Lamps().size(), static_cast<size_t>(kRooms));
  EXPECT_EQ(world.Ui().DrawLists().size(), static_cast<size_t>(kRooms));
  for (const GameObject* room : roots)
    EXPECT_GE(room->transform().Find("prop")->gameObject().GetComponent<Blink>()->blinks, 6);
}

}  // namespace
}  // namespace engine
