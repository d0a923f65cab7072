/*
 * Checks when a yielded wait lets its task go on, for waits of one frame, of seconds and on a
 * condition. The runner makes one pass per frame, after Update and before LateUpdate, and a task
 * runs its first step inside Start and each later step in a pass. Waits in seconds are measured on
 * the runner's clock, which follows scaled game time and moves only in a pass. The tests start
 * small counting coroutines, step frames and compare the number or the frame of the resumptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/tasks/task_runner.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// A behaviour whose frame callbacks run whatever the test installs.
class Hooks : public Behaviour {
 public:
  // Empty functions are skipped. The update callbacks run on every frame, so a test that starts a
  // task from one must guard against starting it again.
  std::function<void()> onStart, onUpdate, onLateUpdate;

 protected:
  void Start() override {
    if (onStart) onStart();
  }
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

// Counts its resumptions; yields `wait` forever.
Task CountResumes(int* resumes, WaitSeconds wait) {
  for (;;) {
    // The same value is yielded each time round, and each yield begins a new wait from the clock
    // of that moment.
    co_yield wait;
    ++*resumes;
  }
}
Task CountFrameResumes(int* resumes) {
  for (;;) {
    co_yield WaitFrame{};
    ++*resumes;
  }
}
Task CountConditionResumes(int* resumes, std::function<bool()> condition) {
  // Built once and const, so a yield cannot move the condition out and the next round still has
  // it.
  const WaitUntil until{std::move(condition)};
  for (;;) {
    co_yield until;
    ++*resumes;
  }
}

// Notes the frame it started in and the frame of its one resumption.
Task NoteFrames(const FrameTime* time, uint64_t* started, uint64_t* resumed) {
  *started = time->FrameCount();
  // The frame before this yield is noted inside Start, the one after it in the pass that resumes
  // the task.
  co_yield WaitFrame{};
  *resumed = time->FrameCount();
}

class Tasks : public ::testing::Test {
 protected:
  Hooks& AddHooks() { return world.CreateObject("hooks").AddComponent<Hooks>(); }
  SteppingWorld world;
  TaskRunner& runner = world.Tasks();
};

TEST_F(Tasks, FirstStepRunsInsideStartTheRestInLaterPasses) {
  std::vector<std::string> journal;
  auto body = [](std::vector<std::string>* notes) -> Task {
    notes->push_back("step 1");
    co_yield WaitFrame{};
    notes->push_back("step 2");
  };
  const TaskHandle task = runner.Start(body(&journal));
  EXPECT_EQ(journal, std::vector<std::string>{"step 1"});
  EXPECT_TRUE(runner.IsRunning(task));

  world.StepFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"step 1", "step 2"}));
  EXPECT_FALSE(runner.IsRunning(task));
  EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST_F(Tasks, TaskThatEndsInItsFirstStepIsNeverRunning) {
  int steps = 0;
  auto body = [](int* count) -> Task {
    ++*count;
    co_return;
  };
  const TaskHandle task = runner.Start(body(&steps));
  EXPECT_EQ(steps, 1);
  // Start returns a handle even for a task that is already over; it just never counts as running.
  EXPECT_FALSE(runner.IsRunning(task));
}

// Where a one-frame wait is yielded decides whether the same frame's pass resumes it.
TEST_F(Tasks, OneFrameWaitResumesAtTheNextPass) {
  enum class From { kStart, kUpdate, kInsideThePass, kLateUpdate, kBetweenFrames };
  struct Case {
    From from;
    uint64_t framesLater;  // frame of the resumption minus frame of the yield
  };
  // Start and Update come before the pass, so the same frame resumes the task and the difference
  // is 0. A yield inside the pass, in LateUpdate or between frames has missed that frame's pass
  // and waits for the next, a difference of 1.
  const Case cases[] = {
      {From::kStart, 0},      {From::kUpdate, 0},        {From::kInsideThePass, 1},
      {From::kLateUpdate, 1}, {From::kBetweenFrames, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    SteppingWorld w;
    uint64_t started = 0, resumed = 0;
    auto startIt = [&] { w.Tasks().Start(NoteFrames(&w.Time(), &started, &resumed)); };
    auto launcher = [](std::function<void()>* start) -> Task {
      co_yield WaitFrame{};
      (*start)();
    };
    // The update callbacks fire on each of the three frames below; the check keeps the first start
    // and ignores the rest.
    std::function<void()> startOnce = [&] {
      if (started == 0) startIt();
    };
    // Moves the frame count off 0, so that 0 can mean "not started yet" in the check above and in
    // the assertion below.
    w.StepFrames(2);
    Hooks& hooks = w.CreateObject("hooks").AddComponent<Hooks>();
    switch (c.from) {
      case From::kStart:
        hooks.onStart = startOnce;
        break;
      case From::kUpdate:
        hooks.onUpdate = startOnce;
        break;
      case From::kInsideThePass:
        w.Tasks().Start(launcher(&startOnce));
        break;
      case From::kLateUpdate:
        hooks.onLateUpdate = startOnce;
        break;
      case From::kBetweenFrames:
        startIt();
        break;
    }
    // The launcher needs one frame to reach its start and a second for the resumption, so three
    // frames are enough for each case.
    w.StepFrames(3);
    ASSERT_NE(started, 0u);
    EXPECT_EQ(resumed - started, c.framesLater);
  }
}

TEST_F(Tasks, TaskResumesAfterUpdateAndBeforeLateUpdate) {
  std::vector<std::string> journal;
  Hooks& hooks = AddHooks();
  hooks.onUpdate = [&] { journal.push_back("Update"); };
  hooks.onLateUpdate = [&] { journal.push_back("LateUpdate"); };
  auto body = [](std::vector<std::string>* notes) -> Task {
    for (;;) {
      co_yield WaitFrame{};
      notes->push_back("task");
    }
  };
  runner.Start(body(&journal));
  world.StepFrames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"Update", "task", "LateUpdate", "Update", "task", "LateUpdate"}));
}

// Every yield suspends until a later pass, however short the wait: a task never runs twice in one pass.
TEST_F(Tasks, WaitingTaskResumesAtMostOncePerPass) {
  // Comparisons such as >= are false for NaN, so a plain test of the clock against the end could
  // hold this wait forever. It is expected to act like a zero wait.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<Task(int*)> start;
  };
  const Case cases[] = {
      {"frame", [](int* n) { return CountFrameResumes(n); }},
      {"zero seconds", [](int* n) { return CountResumes(n, WaitSeconds{0}); }},
      {"negative seconds", [](int* n) { return CountResumes(n, WaitSeconds{-3}); }},
      {"NaN seconds", [nan](int* n) { return CountResumes(n, WaitSeconds{nan}); }},
      {"condition always true", [](int* n) { return CountConditionResumes(n, [] { return true; }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int resumes = 0;
    const TaskHandle task = runner.Start(c.start(&resumes));
    EXPECT_EQ(resumes, 0);
    world.StepFrames(5);
    EXPECT_EQ(resumes, 5);
    // The task holds a pointer to this round's counter, and the next round steps the same world,
    // so it must end here.
    runner.Stop(task);
  }
}

TEST_F(Tasks, TaskStartedDuringThePassWaitsForTheNextPassEvenWithAZeroWait) {
  int resumes = 0;
  auto launcher = [](TaskRunner* tasks, int* count) -> Task {
    co_yield WaitFrame{};
    // The new task joins a pass that is under way, with a wait that is already over. It must still
    // be left for the next pass, hence 0 after the first frame and 1 after the second.
    tasks->Start(CountResumes(count, WaitSeconds{0}));
  };
  runner.Start(launcher(&runner, &resumes));
  world.StepFrame();
  EXPECT_EQ(resumes, 0);
  world.StepFrame();
  EXPECT_EQ(resumes, 1);
}

// The wait counts from the runner's clock at the yield, which between passes is the last pass's clock.
TEST_F(Tasks, SecondsWaitResumesAtTheFirstPassWhoseClockHasReachedItsEnd) {
  for (const bool fromUpdate : {false, true}) {
    SCOPED_TRACE(fromUpdate ? "yielded from Update" : "yielded between frames");
    SteppingWorld w;
    TaskRunner& r = w.Tasks();
    // Stops one frame short of 10 seconds, so that the frame stepped next lands on about 10 in
    // both variants.
    w.StepSeconds(10.0 - SteppingWorld::kFrameTime);
    bool resumed = false;
    double startClock = -1;
    auto waitOneSecond = [](bool* done) -> Task {
      co_yield WaitSeconds{1};
      *done = true;
    };
    auto start = [&] {
      // The first step runs inside Start, so the clock read here is the one the wait counts from.
      startClock = r.Clock();
      r.Start(waitOneSecond(&resumed));
    };
    Hooks& hooks = w.CreateObject("hooks").AddComponent<Hooks>();
    if (fromUpdate) {
      hooks.onUpdate = [&] {
        if (startClock < 0) start();
      };
      w.StepFrame();
      EXPECT_LT(startClock, w.Time().Time());  // the runner's clock lags game time until the pass
    } else {
      w.StepFrame();
      start();
    }
    // From Update the runner's clock is still one frame behind, about 9.983; between frames it is
    // about 10. The tolerance of 0.02 covers that one frame of 1/60 second.
    EXPECT_NEAR(startClock, 10.0, 0.02);

    // While the clock is short of the end the task must not have resumed. The loop leaves right
    // after the pass that reached the end, and that same pass must have resumed it.
    while (r.Clock() < startClock + 1.0) {
      EXPECT_FALSE(resumed) << "clock " << r.Clock();
      w.StepFrame();
    }
    EXPECT_TRUE(resumed) << "clock " << r.Clock();
  }
}

TEST_F(Tasks, RunnerClockIsScaledGameTime) {
  struct Case {
    float timeScale;
    int frames;  // frames until a one-second wait ends
  };
  // At 60 frames a second, scale 2 adds 2/60 of a second per frame, so one second takes 30 frames;
  // scale 0.5 takes 120.
  for (const Case c : {Case{1, 60}, Case{2, 30}, Case{0.5f, 120}}) {
    SCOPED_TRACE(c.timeScale);
    SteppingWorld w;
    w.Time().SetTimeScale(c.timeScale);
    w.StepFrame();
    int resumes = 0;
    w.Tasks().Start(CountResumes(&resumes, WaitSeconds{1}));
    // Stops one frame early to show that the wait has not ended yet; the single step after it must
    // end the wait.
    w.StepFrames(c.frames - 1);
    EXPECT_EQ(resumes, 0);
    w.StepFrame();
    EXPECT_EQ(resumes, 1);
    EXPECT_DOUBLE_EQ(w.Tasks().Clock(), w.Time().Time());
  }
}

TEST_F(Tasks, PausedClockHoldsSecondsWaitsButNotFrameWaits) {
  int secondResumes = 0, frameResumes = 0;
  runner.Start(CountResumes(&secondResumes, WaitSeconds{0.5}));
  runner.Start(CountFrameResumes(&frameResumes));
  // Scale 0 freezes the clock while the passes go on, so 120 frames resume the frame wait 120
  // times and the seconds wait not once.
  world.Time().SetTimeScale(0);
  world.StepFrames(120);
  EXPECT_EQ(secondResumes, 0);
  EXPECT_EQ(frameResumes, 120);
  world.Time().SetTimeScale(1);
  world.StepSeconds(0.5);
  EXPECT_EQ(secondResumes, 1);
}

TEST_F(Tasks, InfiniteSecondsWaitNeverEnds) {
  int resumes = 0;
  const TaskHandle task = runner.Start(CountResumes(&resumes, WaitSeconds{std::numeric_limits<double>::infinity()}));
  // No finite clock reaches an infinite end, so the task stays suspended but still counts as
  // running.
  world.StepSeconds(60);
  EXPECT_EQ(resumes, 0);
  EXPECT_TRUE(runner.IsRunning(task));
}

TEST_F(Tasks, ConditionAlreadyTrueStillWaitsForTheNextPass) {
  int calls = 0;
  bool resumed = false;
  auto body = [](int* checks, bool* done) -> Task {
    co_yield WaitUntil{[checks] {
      ++*checks;
      return true;
    }};
    *done = true;
  };
  runner.Start(body(&calls, &resumed));
  // The yield itself does not call the condition; its first call comes from the next pass.
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(resumed);
  world.StepFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(resumed);
}

TEST_F(Tasks, ConditionIsPolledOncePerPassUntilItHolds) {
  int calls = 0, resumes = 0;
  // Holds on the 40th call only. Polling twice in a pass would end the wait after 20 frames, and
  // the count of 39 after 39 frames rules that out.
  const TaskHandle task = runner.Start(CountConditionResumes(&resumes, [&] { return ++calls == 40; }));
  world.StepFrames(39);
  EXPECT_EQ(calls, 39);
  EXPECT_EQ(resumes, 0);
  world.StepFrame();
  EXPECT_EQ(resumes, 1);
  runner.Stop(task);
}

TEST_F(Tasks, ConditionNeverTrueKeepsPollingEveryPass) {
  int calls = 0, resumes = 0;
  const TaskHandle task = runner.Start(CountConditionResumes(&resumes, [&] {
    ++calls;
    return false;
  }));
  world.StepSeconds(30);
  // 30 seconds at 60 frames each make 1800 passes, with one call in each.
  EXPECT_EQ(calls, 30 * 60);
  EXPECT_EQ(resumes, 0);
  EXPECT_TRUE(runner.IsRunning(task));
}

TEST_F(Tasks, TasksResumeInTheOrderTheyWereStarted) {
  std::vector<int> order;
  auto body = [](std::vector<int>* seen, int id) -> Task {
    for (;;) {
      co_yield WaitFrame{};
      seen->push_back(id);
    }
  };
  // Stopping task 1 frees a slot that task 3 reuses; start order still rules.
  runner.Start(body(&order, 0));
  const TaskHandle second = runner.Start(body(&order, 1));
  runner.Start(body(&order, 2));
  runner.Stop(second);
  runner.Start(body(&order, 3));
  world.StepFrame();
  // Walking the slots in index order would give 0, 3, 2, because task 3 sits in the slot that task
  // 1 left.
  EXPECT_EQ(order, (std::vector<int>{0, 2, 3}));
}

}  // namespace
}  // namespace engine
