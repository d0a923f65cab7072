/*
 * Drives move, local move and scale tweens frame by frame in a stepping world and checks
 * positions, callback counts and handles. A frame lasts 1/60 s, and within it tweens advance after
 * Update and before LateUpdate, so a tween made between frames first moves in the next step. The
 * tests hand the tweens callbacks that count or act, step a known number of frames and compare the
 * result. A tween ends by finishing, by Kill or with its target, and its handle is inactive from
 * then on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/testing/stepping_world.hpp"
#include "engine/tween/tween_manager.hpp"

namespace engine {
namespace {

// Counts the callbacks of the tweens it makes options for.
struct Calls {
  int updates = 0;
  int completes = 0;
  int kills = 0;

  // The callbacks capture this object by pointer, so it has to stay in place for as long as a
  // tween made with them can still call back.
  TweenOptions Options(Easing easing = Ease::Linear, float delay = 0) {
    return {.easing = std::move(easing),
            .delay = delay,
            .onUpdate = [this] { ++updates; },
            .onComplete = [this] { ++completes; },
            .onKill = [this] { ++kills; }};
  }
};

// Runs a function in its next Update, and another in every LateUpdate.
class FrameHook : public Behaviour {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;

 protected:
  void Update() override {
    // The slot is emptied before the function runs, so it runs once and may store a new function
    // for the next Update.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

class TweenMove : public ::testing::Test {
 protected:
  Transform& NewObject(const Vec3& position = Vec3(0)) {
    Transform& transform = world.CreateObject("moved").transform();
    transform.SetPosition(position);
    return transform;
  }

  SteppingWorld world;
  // Bound to the world above, so it has to stay declared after it.
  TweenManager& tweens = world.Tweens();
};

TEST_F(TweenMove, LandsExactlyOnTheTargetAfterItsDurationAndCompletesOnce) {
  Transform& object = NewObject({1, 1, 1});
  const Vec3 target{3, -2, 7.3f};
  Calls calls;
  const TweenHandle move = tweens.Move(object, target, 1.0f, calls.Options(Ease::InOutCubic));

  world.StepFrames(59);
  EXPECT_TRUE(move.IsActive());
  EXPECT_NE(object.Position(), target);
  EXPECT_EQ(calls.completes, 0);

  world.StepFrame();
  // Compared without tolerance: 7.3 has no exact float form, so a landing computed with rounding
  // could miss it.
  EXPECT_EQ(object.Position(), target);
  EXPECT_EQ(calls.completes, 1);
  EXPECT_EQ(calls.updates, 60);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);

  world.StepFrames(30);
  EXPECT_EQ(calls.completes, 1);
  EXPECT_EQ(calls.updates, 60);
  EXPECT_EQ(calls.kills, 0);
}

TEST_F(TweenMove, FollowsItsEasingDefaultOutQuadOrAnAuthoredCurve) {
  Transform& eased = NewObject();
  Transform& curved = NewObject();
  tweens.Move(eased, {4, 0, 0}, 1.0f);
  // Flat tangents at both ends: the smoothstep 3t² − 2t³.
  tweens.Move(curved, {4, 0, 0}, 1.0f, {.easing = AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}})});

  world.StepFrames(15);
  // At t = 15/60 = 0.25 the smoothstep gives 3 × 0.0625 − 2 × 0.015625 = 0.15625.
  EXPECT_NEAR(curved.Position().x, 4 * 0.15625f, 1e-4f);
  world.StepFrames(15);
  // At t = 0.5 out-quad gives 1 − (1 − 0.5)² = 0.75, while the symmetric curve is at its middle,
  // 0.5.
  EXPECT_NEAR(eased.Position().x, 4 * 0.75f, 1e-4f);
  EXPECT_NEAR(curved.Position().x, 4 * 0.5f, 1e-4f);
}

TEST_F(TweenMove, CreatedInUpdateMovesInTheSameFrameBeforeLateUpdate) {
  Transform& object = NewObject();
  auto& hook = object.gameObject().AddComponent<FrameHook>();
  // Starts at a value the move cannot produce, so a hook that never ran makes the test fail.
  float seenInLateUpdate = -1;
  hook.onUpdate = [&] { tweens.Move(object, {60, 0, 0}, 1.0f, {.easing = Ease::Linear}); };
  hook.onLateUpdate = [&] { seenInLateUpdate = object.Position().x; };
  world.StepFrame();
  // 60 units in 60 frames is 1 unit a frame, so 1 means that exactly one pass ran between Update
  // and LateUpdate.
  EXPECT_NEAR(seenInLateUpdate, 1.0f, 1e-4f);
}

TEST_F(TweenMove, CreatedFromACallbackFirstMovesInTheNextPass) {
  // The pop of a button: up to 1.25, and when that is done, down to 0.
  Transform& button = NewObject();
  Calls second;
  tweens.Scale(button, 1.25f, 0.5f,
               {.easing = Ease::Linear, .onComplete = [&] { tweens.Scale(button, 0.0f, 0.5f, second.Options()); }});

  world.StepFrames(30);
  EXPECT_EQ(button.LocalScale(), Vec3(1.25f));
  // The first scale ends in pass 30 and creates the second from its callback, without moving it in
  // that pass. The second then needs passes 31 to 60, so 29 more frames still leave it unfinished.
  EXPECT_EQ(second.updates, 0);
  world.StepFrames(29);
  EXPECT_EQ(second.completes, 0);
  world.StepFrame();
  EXPECT_EQ(button.LocalScale(), Vec3(0));
  EXPECT_EQ(second.completes, 1);
}

TEST_F(TweenMove, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
  Transform& object = NewObject();
  Calls calls;
  tweens.Move(object, {10, 0, 0}, 1.0f, calls.Options(Ease::Linear, 0.5f));

  world.StepFrames(15);
  EXPECT_EQ(object.Position().x, 0.0f);
  EXPECT_EQ(calls.updates, 0);
  object.SetPosition({4, 0, 0});  // something else moves it while the tween waits

  // The first 15 frames used half of the 0.5 s delay. Of these 45, 15 finish it and 30 cover half
  // of the motion: 4 + (10 − 4) × 0.5 = 7.
  world.StepFrames(45);  // half of the motion, which started from 4
  EXPECT_NEAR(object.Position().x, 7.0f, 1e-4f);
  world.StepFrames(30);
  EXPECT_EQ(object.Position(), Vec3(10, 0, 0));
  EXPECT_EQ(calls.completes, 1);
}

TEST_F(TweenMove, DurationZeroCompletesAtTheNextPass) {
  Transform& here = NewObject({2, 0, 0});
  Transform& away = NewObject();
  Calls stay, jump;
  const TweenHandle still = tweens.Move(here, here.Position(), 0, stay.Options());
  tweens.Move(away, {0, 5, 0}, 0, jump.Options());
  // A zero duration is not applied inside Move: until the next pass the tween is active, the
  // object is unmoved and no callback has run.
  EXPECT_TRUE(still.IsActive());
  EXPECT_EQ(away.Position(), Vec3(0));
  EXPECT_EQ(stay.completes, 0);

  world.StepFrame();
  EXPECT_EQ(stay.completes, 1);
  EXPECT_EQ(jump.completes, 1);
  EXPECT_EQ(here.Position(), Vec3(2, 0, 0));
  EXPECT_EQ(away.Position(), Vec3(0, 5, 0));
  EXPECT_FALSE(still.IsActive());
}

TEST_F(TweenMove, ReplacingAFlightKillsTheOldSilentlyAndTheNewStartsWhereItLeftOff) {
  // One slot per kind of motion: a new flight stops the running one where it is.
  Transform& ghost = NewObject();
  int firstArrived = 0, secondArrived = 0;
  TweenHandle slot =
      tweens.Move(ghost, {10, 0, 0}, 1.0f, {.easing = Ease::Linear, .onComplete = [&] { ++firstArrived; }});
  world.StepFrames(30);
  const Vec3 leftAt = ghost.Position();
  EXPECT_NEAR(leftAt.x, 5.0f, 1e-4f);

  slot.Kill();
  const Vec3 target{0, 10, 0};
  slot = tweens.Move(ghost, target, 1.0f, {.easing = Ease::Linear, .onComplete = [&] { ++secondArrived; }});
  EXPECT_EQ(ghost.Position(), leftAt);
  world.StepFrame();
  // One frame on from (5, 0, 0) this is about 4.917 in x and 0.167 in y.
  const Vec3 expected = leftAt + (target - leftAt) * (1.0f / 60);
  EXPECT_NEAR(ghost.Position().x, expected.x, 1e-4f);
  EXPECT_NEAR(ghost.Position().y, expected.y, 1e-4f);

  world.StepFrames(59);
  EXPECT_EQ(ghost.Position(), target);
  world.StepFrames(60);
  EXPECT_EQ(firstArrived, 0);
  EXPECT_EQ(secondArrived, 1);
  slot.Kill();  // the slot keeps the finished tween's handle; stopping it again is harmless
  EXPECT_EQ(secondArrived, 1);
}

TEST_F(TweenMove, KillStopsWhereItIsOrJumpsToTheEnd) {
  struct Case {
    const char* what;
    float delay;
    bool complete;
    float expectedX;
    int completes;
    int kills;
  };
  // After 15 frames an undelayed move is at 10 × 15/60 = 2.5 and one with a 1 s delay is still at
  // 0. Completing jumps to 10 from either state and runs on-complete in place of on-kill.
  const Case cases[] = {
      {"kill", 0, false, 2.5f, 0, 1},
      {"kill completing", 0, true, 10, 1, 0},
      {"kill while waiting", 1, false, 0, 0, 1},
      {"kill completing while waiting", 1, true, 10, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& object = NewObject();
    Calls calls;
    const TweenHandle move = tweens.Move(object, {10, 0, 0}, 1.0f, calls.Options(Ease::Linear, c.delay));
    world.StepFrames(15);
    move.Kill(c.complete);
    EXPECT_NEAR(object.Position().x, c.expectedX, 1e-4f);
    EXPECT_FALSE(move.IsActive());

    // Nothing more happens: not by stepping, not by killing again either way.
    const Vec3 stopped = object.Position();
    // How many updates a completing kill adds is left open; only later ones are ruled out.
    const int updates = calls.updates;
    world.StepFrames(60);
    move.Kill();
    move.Kill(true);
    EXPECT_EQ(object.Position(), stopped);
    EXPECT_EQ(calls.updates, updates);
    EXPECT_EQ(calls.completes, c.completes);
    EXPECT_EQ(calls.kills, c.kills);
  }
  TweenHandle().Kill(true);  // an empty handle is harmless too
  EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenMove, AStaleHandleNeverReachesTheTweenThatReusesItsRecord) {
  Transform& object = NewObject();
  const TweenHandle old = tweens.Move(object, {1, 0, 0}, 1.0f);
  old.Kill();
  world.StepFrame();  // the killed record goes back to the pool
  Calls calls;
  const TweenHandle fresh = tweens.Move(object, {0, 0, 9}, 1.0f, calls.Options());
  // Both forms of kill go through the old handle. Had either reached the new tween, its kill or
  // complete count would no longer be zero.
  old.Kill();
  old.Kill(true);
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_EQ(calls.kills + calls.completes, 0);
  EXPECT_NE(old, fresh);
}

TEST_F(TweenMove, ADestroyedTargetEndsTheTweenSilently) {
  Transform& object = NewObject();
  Calls calls;
  const TweenHandle move = tweens.Move(object, {10, 0, 0}, 1.0f, calls.Options(Ease::Linear, 0));
  // Still inside its 5 s delay when the object goes, so a waiting tween is covered as well as a
  // running one. Both share one set of counts.
  const TweenHandle waiting = tweens.LocalMove(object, {0, 3, 0}, 1.0f, calls.Options(Ease::Linear, 5));
  world.StepFrames(10);
  const int updates = calls.updates;
  world.Destroy(object.gameObject());  // takes effect at the end of this frame
  world.StepFrame();
  world.StepFrames(120);
  // The object still exists during the pass of the frame that destroys it, so the moving tween
  // gets one last update. The waiting one adds none.
  EXPECT_EQ(calls.updates, updates + 1);
  EXPECT_EQ(calls.completes, 0);
  EXPECT_EQ(calls.kills, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(waiting.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenMove, CallbacksMayKillTweensTheirOwnIncluded) {
  Transform& a = NewObject();
  Transform& b = NewObject();
  Transform& c = NewObject();

  // On-update stops its own tween: no more updates, on-kill once, never completes.
  Calls selfKill;
  // The lambdas below capture the handles by reference, because a handle is assigned only after
  // Move has returned.
  TweenHandle first;
  TweenOptions options = selfKill.Options();
  // This replaces the counting callback from Options, so it has to count its own calls.
  options.onUpdate = [&] {
    if (++selfKill.updates == 10) first.Kill();
  };
  first = tweens.Move(a, {1, 0, 0}, 1.0f, std::move(options));

  // On-update completes its own tween: it lands at once and completes once.
  Calls selfComplete;
  TweenHandle second;
  // The earlier options were moved from, so they are assigned anew before they are used again.
  options = selfComplete.Options();
  options.onUpdate = [&] {
    if (++selfComplete.updates == 5) second.Kill(true);
  };
  second = tweens.Move(b, {0, 2, 0}, 1.0f, std::move(options));

  // On-complete kills a tween that would move later in the same pass, and its own handle (a no-op).
  Calls victim;
  TweenHandle third, later;
  // The zero duration brings this on-complete in the first pass. The tween in `later` was created
  // afterwards and has not had its turn, so it dies without an update and c keeps z = 0.
  third = tweens.Move(c, {3, 0, 0}, 0, {.onComplete = [&] {
                        later.Kill();
                        third.Kill();
                      }});
  later = tweens.Move(c, {0, 0, 4}, 1.0f, victim.Options());

  world.StepFrames(90);
  EXPECT_EQ(selfKill.updates, 10);
  EXPECT_EQ(selfKill.kills, 1);
  EXPECT_EQ(selfKill.completes, 0);
  EXPECT_EQ(b.Position(), Vec3(0, 2, 0));
  EXPECT_EQ(selfComplete.completes, 1);
  EXPECT_EQ(selfComplete.kills, 0);
  EXPECT_EQ(c.Position(), Vec3(3, 0, 0));
  EXPECT_EQ(victim.updates, 0);
  EXPECT_EQ(victim.kills, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenMove, WorldAndLocalSpaceAndScale) {
  Transform& parent = NewObject({5, 0, 0});
  parent.SetRotation(math::FromEuler({0, 90, 0}));
  parent.SetLocalScale(Vec3(2));
  Transform& placed = world.CreateObject("placed", &parent).transform();
  Transform& local = world.CreateObject("local", &parent).transform();
  Transform& scaled = world.CreateObject("scaled", &parent).transform();
  tweens.Move(placed, {1, 2, 3}, 0.5f);
  tweens.LocalMove(local, {1, 2, 3}, 0.5f);
  tweens.Scale(scaled, {1, 2, 0.5f}, 0.5f);
  world.StepFrames(30);
  // The world target depends on the parent's offset, turn and scale, so it gets a tolerance; the
  // local values must match exactly.
  EXPECT_NEAR(glm::distance(placed.Position(), Vec3(1, 2, 3)), 0, 1e-5f);
  EXPECT_EQ(local.LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(scaled.LocalScale(), Vec3(1, 2, 0.5f));
}

}  // namespace
}  // namespace engine
