/*
 * Checks how tasks are ended: by handle, all at once, by scene, or by an exception of their own. A
 * stop from outside a task's step destroys its frame before the call returns, while a task that
 * stops itself keeps its frame until the running step is over. The helper coroutines report
 * through pointers to locals of the test, either counting resumptions or setting a flag when their
 * frame goes. The tests step a world frame by frame and read those locals, the runner's count and
 * the captured log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// A local of a task body that notes when the task's frame is destroyed.
struct FrameWitness {
  bool* destroyed;
  ~FrameWitness() { *destroyed = true; }
};

Task CountFrames(int* resumes) {
  for (;;) {
    co_yield WaitFrame{};
    ++*resumes;
  }
}

// As CountFrames; notes the destruction of its frame. Stop it before `destroyed` goes out of scope.
Task CountFramesWitnessed(int* resumes, bool* destroyed) {
  const FrameWitness witness{destroyed};
  for (;;) {
    co_yield WaitFrame{};
    ++*resumes;
  }
}

// The name is taken by value, so it lives in the coroutine's frame. A reference would dangle after
// the call that started the task, as the callers pass literals that become temporary strings.
Task NoteEachPass(Journal* journal, std::string name) {
  for (;;) {
    co_yield WaitFrame{};
    journal->push_back(name);
  }
}

class TaskStop : public ::testing::Test {
 protected:
  SteppingWorld world;
  TaskRunner& runner = world.Tasks();
};

TEST_F(TaskStop, StopByHandleDestroysTheFrameAtOnceAndTheTaskNeverResumes) {
  int resumes = 0;
  bool destroyed = false;
  const TaskHandle task = runner.Start(CountFramesWitnessed(&resumes, &destroyed));
  world.StepFrame();
  ASSERT_EQ(resumes, 1);

  EXPECT_TRUE(runner.Stop(task));
  // No frame is stepped between the stop and this check, so the frame was destroyed inside Stop
  // itself.
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(runner.IsRunning(task));
  EXPECT_EQ(runner.RunningCount(), 0u);
  world.StepFrames(3);
  EXPECT_EQ(resumes, 1);
  // Stop reports whether it ended a running task, so a second call with the same handle returns
  // false.
  EXPECT_FALSE(runner.Stop(task));
}

TEST_F(TaskStop, StaleAndDefaultHandlesAreHarmless) {
  EXPECT_FALSE(runner.IsRunning(TaskHandle{}));
  EXPECT_FALSE(runner.Stop(TaskHandle{}));

  int firstResumes = 0, secondResumes = 0;
  const TaskHandle first = runner.Start(CountFrames(&firstResumes));
  runner.Stop(first);
  const TaskHandle second = runner.Start(CountFrames(&secondResumes));
  ASSERT_EQ(second.index, first.index) << "the test needs the second task to reuse the first one's slot";

  // Both handles hold the same index, so the runner must tell them apart by more than that.
  // Otherwise stopping through the old handle would end the second task.
  EXPECT_FALSE(runner.IsRunning(first));
  EXPECT_FALSE(runner.Stop(first));
  EXPECT_TRUE(runner.IsRunning(second));
  world.StepFrame();
  EXPECT_EQ(secondResumes, 1);
  EXPECT_EQ(firstResumes, 0);
}

// The step goes on to its next yield; the frame goes only once the step has returned.
TEST_F(TaskStop, TaskStoppingItselfFinishesItsStepAndNeverResumes) {
  Journal journal;
  bool destroyed = false;
  // The body gets a pointer to this handle and reads it only after its first yield, when Start has
  // returned and the assignment below is done.
  TaskHandle self;
  auto body = [](TaskRunner* tasks, const TaskHandle* handle, Journal* notes, bool* gone) -> Task {
    const FrameWitness witness{gone};
    co_yield WaitFrame{};
    notes->push_back(tasks->Stop(*handle) ? "stopped" : "not stopped");
    notes->push_back(tasks->IsRunning(*handle) ? "still running" : "not running");
    // The flag is read through a parameter stored in the very frame in question, which is why that
    // frame must survive the stop.
    notes->push_back(*gone ? "frame gone" : "frame alive");
    co_yield WaitFrame{};
    notes->push_back("resumed again");
  };
  self = runner.Start(body(&runner, &self, &journal, &destroyed));
  world.StepFrames(3);
  EXPECT_EQ(journal, (Journal{"stopped", "not running", "frame alive"}));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST_F(TaskStop, TaskStoppingItselfInItsFirstStepEndsWithinStart) {
  bool destroyed = false;
  auto body = [](TaskRunner* tasks, bool* gone) -> Task {
    const FrameWitness witness{gone};
    // Inside Start the handle is not known yet; stop every task instead, this one included.
    tasks->StopAll();
    co_yield WaitFrame{};
  };
  // Start still returns a handle here, although the task was stopped and its frame destroyed
  // before the call returned.
  const TaskHandle self = runner.Start(body(&runner, &destroyed));
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(runner.IsRunning(self));
  EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST_F(TaskStop, TaskStoppingAnotherOneInThePass) {
  for (const bool stopsLaterTask : {true, false}) {
    SCOPED_TRACE(stopsLaterTask ? "victim started after the stopper" : "victim started before the stopper");
    SteppingWorld w;
    TaskRunner& r = w.Tasks();
    int victimResumes = 0;
    bool victimDestroyed = false, destroyedInsideTheStep = false;
    // Passed by pointer because in one of the two orders the stopper starts before the victim
    // exists; it is read in the first pass, when both have started.
    TaskHandle victim;
    auto stopper = [](TaskRunner* tasks, const TaskHandle* target, const bool* targetGone,
                      bool* goneInsideTheStep) -> Task {
      co_yield WaitFrame{};
      tasks->Stop(*target);
      *goneInsideTheStep = *targetGone;
    };
    if (stopsLaterTask) {
      r.Start(stopper(&r, &victim, &victimDestroyed, &destroyedInsideTheStep));
      victim = r.Start(CountFramesWitnessed(&victimResumes, &victimDestroyed));
    } else {
      victim = r.Start(CountFramesWitnessed(&victimResumes, &victimDestroyed));
      r.Start(stopper(&r, &victim, &victimDestroyed, &destroyedInsideTheStep));
    }
    w.StepFrames(2);
    EXPECT_TRUE(destroyedInsideTheStep);
    // Tasks resume in start order. A victim started earlier has had its turn in the first pass
    // before the stopper runs, so it counts 1; one started later is stopped before its turn and
    // counts 0.
    EXPECT_EQ(victimResumes, stopsLaterTask ? 0 : 1);
    EXPECT_FALSE(r.IsRunning(victim));
  }
}

TEST_F(TaskStop, StopAllInsideAStepStopsEveryTaskButThoseStartedAfterIt) {
  Journal journal;
  auto stopper = [](TaskRunner* tasks, Journal* notes) -> Task {
    co_yield WaitFrame{};
    notes->push_back("stopper");
    tasks->StopAll();
    // Runs up to its first yield inside this call, so it notes nothing until the next pass.
    tasks->Start(NoteEachPass(notes, "started after"));
    co_yield WaitFrame{};
    notes->push_back("stopper again");
  };
  runner.Start(NoteEachPass(&journal, "before"));
  runner.Start(stopper(&runner, &journal));
  runner.Start(NoteEachPass(&journal, "after"));
  world.StepFrames(3);
  // The first pass gives "before" and "stopper", and "after" is stopped before its turn. The
  // second and third passes resume only the new task, once each.
  EXPECT_EQ(journal, (Journal{"before", "stopper", "started after", "started after"}));
  EXPECT_EQ(runner.RunningCount(), 1u);
}

TEST_F(TaskStop, StopAllFromOutsideDestroysEveryFrame) {
  int resumes[3] = {};
  bool destroyed[3] = {};
  for (int i = 0; i < 3; ++i) runner.Start(CountFramesWitnessed(&resumes[i], &destroyed[i]));
  runner.StopAll();
  // Checked before a frame is stepped: StopAll does not leave the destruction to the next pass.
  EXPECT_TRUE(destroyed[0] && destroyed[1] && destroyed[2]);
  world.StepFrame();
  EXPECT_EQ(resumes[0] + resumes[1] + resumes[2], 0);
  EXPECT_EQ(runner.RunningCount(), 0u);
}

// A failing task is logged and ended; the tasks after it in the same pass still run.
TEST_F(TaskStop, ThrowingTaskIsLoggedAndEndedAndThePassGoesOn) {
  struct Case {
    const char* name;
    std::function<Task()> make;
    const char* entry;
    // True when the body throws before its first yield, so that the log entry exists as soon as
    // Start returns.
    bool failsInsideStart;
  };
  auto throwFirst = []() -> Task {
    throw std::runtime_error("boom");
    // Never reached, but it makes the lambda a coroutine; without it the throw would happen in the
    // plain call, before the runner had a task.
    co_return;
  };
  auto throwLater = []() -> Task {
    co_yield WaitFrame{};
    throw std::out_of_range("index 7");
  };
  // The condition throws when a pass polls it, not at the yield, so nothing is logged during
  // Start.
  auto throwCondition = []() -> Task { co_yield WaitUntil{[]() -> bool { throw std::logic_error("bad state"); }}; };
  // Calling an empty std::function throws std::bad_function_call, which ends the task like an
  // exception from its own body.
  auto emptyCondition = []() -> Task { co_yield WaitUntil{}; };
  auto throwNonStandard = []() -> Task {
    co_yield WaitFrame{};
    throw 42;
  };
  const Case cases[] = {
      {"first step", throwFirst, "runtime_error: boom", true},
      {"later step", throwLater, "out_of_range: index 7", false},
      {"condition", throwCondition, "logic_error: bad state", false},
      {"empty condition", emptyCondition, "bad_function_call: bad_function_call", false},
      {"not a std::exception", throwNonStandard, "UnknownException: a task threw a value that is not a std::exception",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteppingWorld w;
    LogCapture log;
    const TaskHandle failing = w.Tasks().Start(c.make());
    int laterResumes = 0;
    w.Tasks().Start(CountFrames(&laterResumes));
    EXPECT_EQ(log.Texts(LogLevel::Exception).size(), c.failsInsideStart ? 1u : 0u);

    w.StepFrame();
    // Exactly one entry in each case after one frame: a failed task is not resumed and cannot log
    // twice.
    EXPECT_EQ(log.Texts(LogLevel::Exception), std::vector<std::string>{c.entry});
    EXPECT_FALSE(w.Tasks().IsRunning(failing));
    EXPECT_EQ(laterResumes, 1);
    EXPECT_EQ(w.Tasks().RunningCount(), 1u);
  }
}

TEST_F(TaskStop, PassCalledFromInsideATaskIsRefused) {
  LogCapture log;
  int resumes = 0;
  auto body = [](TaskRunner* tasks) -> Task {
    co_yield WaitFrame{};
    // If this nested pass ran, it could resume the counting task an extra time and carry the clock
    // to 100. The count of 1 and the clock below 1 show that it did neither.
    tasks->Tick(100);
  };
  runner.Start(body(&runner));
  runner.Start(CountFrames(&resumes));
  world.StepFrame();
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_LT(runner.Clock(), 1.0);
}

// The enemy's destruction ends its level's pending work: the tasks started on behalf of objects of that scene. Tasks of
// objects kept across loads, tasks started without a starter and routines (the scene's own included) go on.
TEST_F(TaskStop, StopTasksOfSceneEndsOnlyTheTasksStartedForThatScene) {
  GameObject& kept = world.CreateObject("kept");
  world.DontDestroyOnLoad(kept);
  Behaviour& keptStarter = kept.AddComponent<Behaviour>();
  Behaviour& sceneStarter = world.CreateObject("in the scene").AddComponent<Behaviour>();
  // Never marked as kept itself; it counts as kept through its parent.
  GameObject& child = world.CreateObject("child of the kept", &kept.transform());
  Behaviour& keptChildStarter = child.AddComponent<Behaviour>();

  int scene = 0, sceneRoutine = 0, persistent = 0, persistentChild = 0, unowned = 0;
  bool sceneFrameDestroyed = false;
  // A task started with a starter is not a routine: the starter only ties it to a scene for
  // StopTasksOfScene.
  runner.Start(sceneStarter, CountFramesWitnessed(&scene, &sceneFrameDestroyed));
  runner.StartRoutine(sceneStarter, CountFrames(&sceneRoutine));
  runner.Start(keptStarter, CountFrames(&persistent));
  runner.Start(keptChildStarter, CountFrames(&persistentChild));
  runner.Start(CountFrames(&unowned));
  world.StepFrame();

  runner.StopTasksOfScene(sceneStarter.gameObject().Scene());
  EXPECT_TRUE(sceneFrameDestroyed);
  world.StepFrame();
  // All five counters stood at 1 before the stop. The scene's task stays there, and the other four
  // reach 2 in the next frame.
  EXPECT_EQ(scene, 1);
  EXPECT_EQ(sceneRoutine, 2);
  EXPECT_EQ(persistent, 2);
  EXPECT_EQ(persistentChild, 2);
  EXPECT_EQ(unowned, 2);
  runner.StopAll();
}

}  // namespace
}  // namespace engine
