/*
 * Checks which tasks end with the object they work for and which go on without it. The tests start
 * endless coroutines that bump a counter on each resumption, step the world by whole frames and
 * compare the counts. Plain tasks started with Start go on after their starter is destroyed or its
 * scene replaced, while those started with StartRoutine stop when their owner is deactivated or
 * destroyed. Owner callbacks and the frame witness write into one shared journal, so the order of
 * teardown can be compared as a list of strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Journals its disable and destroy callbacks and runs what the test installs in Start and OnDestroy.
class Owner : public Behaviour {
 public:
  Journal* journal = nullptr;
  // Start runs during the next stepped frame, not inside AddComponent, so a function installed
  // right after AddOwner still takes effect.
  std::function<void(Owner&)> onStart, onDestroy;

 protected:
  void Start() override {
    if (onStart) onStart(*this);
  }
  void OnDisable() override {
    if (journal) journal->push_back("OnDisable");
  }
  void OnDestroy() override {
    if (journal) journal->push_back("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};

// A local of a task body that journals the destruction of the task's frame.
struct FrameWitness {
  // Not checked for null, unlike the owner's pointer, and it must outlive the frame.
  Journal* journal;
  ~FrameWitness() { journal->push_back("frame destroyed"); }
};

// The counter moves only after a yield, so the first step, which runs inside Start, adds nothing
// and the count equals the passes that resumed the task. The loop has no exit: only a stop ends
// it.
Task CountPasses(int* resumes) {
  for (;;) {
    co_yield WaitFrame{};
    ++*resumes;
  }
}

Task CountPassesWitnessed(int* resumes, Journal* journal) {
  const FrameWitness witness{journal};
  for (;;) {
    co_yield WaitFrame{};
    ++*resumes;
  }
}

class Routines : public ::testing::Test {
 protected:
  Owner& AddOwner(const char* name, Transform* parent = nullptr) {
    Owner& owner = world.CreateObject(name, parent).AddComponent<Owner>();
    owner.journal = &journal;
    return owner;
  }
  Journal journal;  // before the world: its destruction still journals
  SteppingWorld world;
  // Bound to the world's own runner, so it has to be declared after the world; members are
  // initialised in declaration order.
  TaskRunner& runner = world.Tasks();
};

// --- tasks belong to no object ----------------------------------------------------------------------------------

TEST_F(Routines, TaskOutlivesTheObjectThatStartedIt) {
  int resumes = 0;
  Owner& starter = AddOwner("starter");
  starter.onStart = [&](Owner&) { runner.Start(CountPasses(&resumes)); };
  // The task starts in this frame's Start callback and the same frame's pass resumes it once.
  // Three more frames bring the count to 1 + 3 = 4, although the object goes at the end of the
  // first of them.
  world.StepFrame();
  world.Destroy(starter.gameObject());
  world.StepFrames(3);
  EXPECT_EQ(resumes, 4);
}

TEST_F(Routines, TaskSurvivesASceneLoad) {
  int resumes = 0;
  world.Scenes().SetBuildList({{0, "First", "first.json"}, {1, "Second", "second.json"}});
  // The loader builds the scene's content in code and ignores the file names. Only the first scene
  // starts a task, so the second load cannot add to the count.
  world.Scenes().SetLoader([&](World& w, const SceneInfo& scene) {
    Owner& owner = w.CreateObject(scene.name).AddComponent<Owner>();
    if (scene.name == "First") owner.onStart = [&](Owner&) { runner.Start(CountPasses(&resumes)); };
    return true;
  });
  world.Scenes().LoadScene("First");
  world.StepFrame();
  ASSERT_EQ(resumes, 1);
  Ref<GameObject> firstRoot = world.FindObjectOfType<Owner>()->gameObject();

  world.Scenes().LoadScene("Second");
  world.StepFrames(2);
  // Shows that the load really destroyed the first scene's object; otherwise the count of 1 + 2 =
  // 3 would say nothing about survival.
  ASSERT_FALSE(firstRoot);
  EXPECT_EQ(resumes, 3);
}

// --- routines belong to their owner -----------------------------------------------------------------------------

TEST_F(Routines, RoutineRunsLikeATaskWhileItsOwnerIsActive) {
  Owner& owner = AddOwner("owner");
  int resumes = 0;
  const TaskHandle routine = runner.StartRoutine(owner, CountPasses(&resumes));
  world.StepFrames(3);
  EXPECT_EQ(resumes, 3);
  EXPECT_TRUE(runner.IsRunning(routine));
}

// The frame is destroyed before the owner's own OnDisable, so its locals never outlive what they work on.
TEST_F(Routines, DeactivationStopsTheRoutineForGood) {
  struct Case {
    const char* name;
    bool deactivateParent;
  };
  // Deactivating the parent makes the child inactive too, so both rounds must give the same result
  // for the owner.
  for (const Case c : {Case{"own object", false}, Case{"parent object", true}}) {
    SCOPED_TRACE(c.name);
    // The previous round's closing DestroyImmediate journals as well, so its entries are dropped
    // here.
    journal.clear();
    Owner& parent = AddOwner("parent");
    Owner& owner = AddOwner("owner", &parent.transform());
    // Keeps the parent's own OnDisable out of the list, which would otherwise differ between the
    // two cases.
    parent.journal = nullptr;
    int resumes = 0;
    const TaskHandle routine = runner.StartRoutine(owner, CountPassesWitnessed(&resumes, &journal));
    world.StepFrame();

    GameObject& switched = c.deactivateParent ? parent.gameObject() : owner.gameObject();
    switched.SetActive(false);
    EXPECT_FALSE(runner.IsRunning(routine));
    EXPECT_EQ(journal, (Journal{"frame destroyed", "OnDisable"}));

    // Reactivation must not revive the routine: the count stays at the 1 reached before the
    // deactivation.
    switched.SetActive(true);
    world.StepFrames(3);
    EXPECT_EQ(resumes, 1);
    world.DestroyImmediate(parent.gameObject());
  }
}

TEST_F(Routines, DestructionStopsTheRoutineBeforeTheOwnersCallbacks) {
  enum class How { kDeferredObject, kImmediateObject, kComponentOnly };
  for (const How how : {How::kDeferredObject, How::kImmediateObject, How::kComponentOnly}) {
    SCOPED_TRACE(static_cast<int>(how));
    journal.clear();
    Owner& owner = AddOwner("owner");
    int resumes = 0;
    const TaskHandle routine = runner.StartRoutine(owner, CountPassesWitnessed(&resumes, &journal));
    world.StepFrame();
    switch (how) {
      case How::kDeferredObject:
        world.Destroy(owner.gameObject());
        EXPECT_TRUE(runner.IsRunning(routine)) << "destruction takes effect at the end of the frame";
        world.StepFrame();
        break;
      case How::kImmediateObject:
        world.DestroyImmediate(owner.gameObject());
        break;
      case How::kComponentOnly:
        // Destroys the component alone and leaves its object in place; the journal must still show
        // the same order.
        world.DestroyImmediate(owner);
        break;
    }
    EXPECT_FALSE(runner.IsRunning(routine));
    EXPECT_EQ(journal, (Journal{"frame destroyed", "OnDisable", "OnDestroy"}));
    // The count depends on the route, since a deferred destruction lets one more pass run before
    // it takes effect, so it is captured here and not written as a constant.
    const int resumesAtDestruction = resumes;
    world.StepFrames(2);
    EXPECT_EQ(resumes, resumesAtDestruction);
  }
}

// Disabling the component differs from deactivating its object: the routine keeps its pace, with 2
// resumptions in 2 frames.
TEST_F(Routines, DisablingTheOwnerDoesNotStopItsRoutines) {
  Owner& owner = AddOwner("owner");
  int resumes = 0;
  runner.StartRoutine(owner, CountPasses(&resumes));
  owner.SetEnabled(false);
  world.StepFrames(2);
  EXPECT_EQ(resumes, 2);
}

TEST_F(Routines, StoppingOneOwnersRoutinesLeavesEveryOtherOneRunning) {
  // More owners than the runner's 64-way owner filter has bits, so some share a bit with the one stopped.
  constexpr int kOwners = 130;
  std::vector<Owner*> owners;
  // Sized up front because the tasks keep pointers to the elements; growing the vector later could
  // leave them dangling.
  std::vector<int> resumes(kOwners);
  for (int i = 0; i < kOwners; ++i) {
    owners.push_back(&AddOwner("owner"));
    runner.StartRoutine(*owners.back(), CountPasses(&resumes[i]));
  }
  runner.Start(CountPasses(&resumes[0]));  // a plain task counts with the first owner's routine
  int stoppedResumes = 0;
  // A second routine on the same owner, so the stop has to find both and not just the first match.
  runner.StartRoutine(*owners[70], CountPasses(&stoppedResumes));

  owners[70]->gameObject().SetActive(false);
  // 130 routines, one plain task and the extra routine make 132; the two of owner 70 are gone,
  // which leaves 130.
  EXPECT_EQ(runner.RunningCount(), static_cast<size_t>(kOwners));
  world.StepFrame();
  EXPECT_EQ(stoppedResumes, 0);
  EXPECT_EQ(resumes[70], 0);
  EXPECT_EQ(resumes[0], 2);
  EXPECT_EQ(resumes[69], 1);
  EXPECT_EQ(resumes[71], 1);
}

TEST_F(Routines, RoutineCanDeactivateItsOwnObject) {
  Owner& owner = AddOwner("owner");
  bool destroyed = false;
  auto body = [](Owner* self, Journal* seen, bool* frameDestroyed) -> Task {
    const FrameWitness witness{seen};
    co_yield WaitFrame{};
    // Runs OnDisable at once, but this coroutine is still executing, so its frame has to wait. The
    // journal order is therefore the reverse of a deactivation from outside.
    self->gameObject().SetActive(false);
    *frameDestroyed = !seen->empty() && seen->front() == "frame destroyed";
    // The step ends at this yield; the frame is destroyed then and the line after it is never
    // reached.
    co_yield WaitFrame{};
    seen->push_back("resumed after deactivation");
  };
  const TaskHandle routine = runner.StartRoutine(owner, body(&owner, &journal, &destroyed));
  world.StepFrames(3);
  EXPECT_FALSE(destroyed) << "the frame of the running step must survive until the step returns";
  EXPECT_FALSE(runner.IsRunning(routine));
  EXPECT_EQ(journal, (Journal{"OnDisable", "frame destroyed"}));
}

TEST_F(Routines, RoutineOnAnInactiveObjectIsRefused) {
  Owner& owner = AddOwner("sleeper");
  owner.gameObject().SetActive(false);
  LogCapture log;
  int steps = 0;
  auto body = [](int* counter) -> Task {
    // Would run in the very first step, so a count of 0 proves that the body was not entered at
    // all.
    ++*counter;
    co_return;
  };
  const TaskHandle routine = runner.StartRoutine(owner, body(&steps));
  EXPECT_EQ(steps, 0);
  EXPECT_FALSE(runner.IsRunning(routine));
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Cannot start a routine on sleeper: its object is inactive"});
}

// A routine started from its owner's own destruction escapes the eager stop; it must still never run again.
TEST_F(Routines, RoutineStartedDuringItsOwnersDestructionNeverResumes) {
  Owner& owner = AddOwner("owner");
  int resumes = 0;
  owner.onDestroy = [&](Owner& self) { runner.StartRoutine(self, CountPasses(&resumes)); };
  world.DestroyImmediate(owner);
  world.StepFrames(2);
  EXPECT_EQ(resumes, 0);
  EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST_F(Routines, FailingRoutineNamesItsOwnerInTheLog) {
  Owner& owner = AddOwner("owner");
  LogCapture log;
  auto body = []() -> Task {
    // Moves the throw out of StartRoutine and into the next pass.
    co_yield WaitFrame{};
    throw std::runtime_error("no target");
  };
  runner.StartRoutine(owner, body());
  world.StepFrame();
  // An assertion that ends the test here, because the checks below index the first entry.
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Exception);
  EXPECT_EQ(log.Entries()[0].text, "runtime_error: no target");
  // The context is the owning component itself, not its object.
  EXPECT_EQ(log.Entries()[0].context, &owner);
}

}  // namespace
}  // namespace engine
