#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/inplace_function.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"
#include "game/enemy/waypoint.hpp"

namespace Common {
class Floor;
}

namespace Enemy {
class Controller;
}

namespace Enemy::Locomotion {

// Carries out the enemy's movement; Enemy::Controller and the waypoint arrival actions decide where it goes. It walks
// the enemy with the NavAgent on its object over the level's navigation mesh, feeds the walking animation from the
// agent's velocity every frame, reports arrival through callbacks, changes floors (walking to the entrance of its
// own floor, then being placed at the target floor's), places the enemy instantly, and turns it to face a point.
//
// Lives on the enemy's object beside Enemy::Controller and a NavAgent whose stopping distance is below
// kArrivalThreshold (otherwise no walk ever arrives). The animator, on the object or below it, provides the state
// "Walk Blend Tree" and the float parameters "Speed" and "Turn". Callbacks run in the task pass of a frame, or inside
// the call that asked for them when the enemy is there already; an arrival never runs nested inside another's
// callback deeper than that. Main thread only.
//
// Destroying it stops every task of the world's task runner, deferred calls of other objects included: it is the
// enemy's way of dropping its pending waits, which are nowhere else kept, and a level only ever goes as a whole.
class Movement : public engine::Behaviour {
 public:
  // A walk has arrived when the enemy is at most this far (straight line, world units) from the agent's destination.
  static constexpr float kArrivalThreshold = 0.1f;
  // Arrivals that complete at once one after another (each callback ordering a walk to where the enemy stands, as a
  // chain of teleporting waypoints does) run in a loop of at most this many per call; the rest wait for the next
  // task pass, with a warning the first time, so that waypoints teleporting in a cycle cannot hold up a frame.
  static constexpr int kMaxArrivalsInARow = 16;

  // Walks to the world point `position` and cross-fades to "Walk Blend Tree" (0.1 of the state's length).
  // With a `callback`, the previous arrival wait is stopped (its callback never runs) and a new one runs `callback`
  // once the enemy is within kArrivalThreshold of the agent's destination: inside this call when it is already
  // there (or, when this call comes from the callback of such an arrival, right after that callback returns, in
  // the same loop; see kMaxArrivalsInARow), otherwise at the first task pass that finds it there. It never times out: a
  // point the agent cannot reach never arrives. Without a callback nothing is stopped: a wait still running fires on
  // reaching the new destination.
  void Move(const engine::Vec3& position, engine::Callback callback);
  // Walks to `waypoint`; on arrival runs its arrival action with this enemy's controller when `executeArrivalAction`
  // (a waypoint without one just ends the walk). Without it no wait is started (see above).
  void Move(Waypoint& waypoint, bool executeArrivalAction);
  // Takes the enemy to `floor`: it walks to the entrance of the floor it stands on, is placed at `floor`'s entrance
  // turned as that entrance is, and then `callback` (may be empty) runs. When the enemy is in no room, or its room on
  // no floor with an entrance, an error is logged and nothing moves.
  void Move(Common::Floor& floor, engine::Callback callback);

  // Places the enemy at once, without a path (the agent's path is dropped). Each returns whether the point was on
  // the navigation mesh; when it was not, the enemy stays where it is.
  // At `floor`'s entrance, turned as the entrance is; false (with an error logged) when the floor has no entrance.
  bool Teleport(Common::Floor& floor);
  // At `point`; the rotation is kept.
  bool Teleport(const engine::Vec3& point);
  // At `point`, turned to `rotation` (whether or not the point was on the mesh).
  bool Teleport(const engine::Vec3& point, const engine::Quat& rotation);
  // At `point`, facing along `facingDirection` with world up as up.
  bool TeleportFacing(const engine::Vec3& point, const engine::Vec3& facingDirection);

  // One of the level's waypoints, uniformly at random from the world's generator; null when the level lists none
  // (logged as an error) or the one drawn is gone.
  Waypoint* GetRandomWaypoint();

  // Stops the agent where it is (its velocity drops to zero at once); Resume walks on to the destination it had.
  // Arrival waits keep checking, so they fire only after Resume.
  void Pause();
  void Resume();

  // Turns the enemy about the vertical axis to face the world point (x, its own height, z), over 0.5 s the short
  // way with the tweens' default ease, then runs `callback` (may be empty). The turn is not tracked and cannot be
  // cancelled here. A point straight above or below keeps the facing (the turn still takes its time).
  void LookAt(float x, float z, engine::Callback callback);

  // Level-file field: "_waypoints" (list of waypoints, at least one), the ones GetRandomWaypoint draws from.
  template <class B>
  static void Describe(B& b) {
    b.Field("_waypoints", &Movement::_waypoints);
  }

 protected:
  void Awake() override;
  // Sets "Speed" and "Turn" to the forward and sideways parts of the agent's walking direction in the enemy's own
  // frame, normalised: walking straight ahead is Speed 1, Turn 0 at any pace; standing still is 0, 0.
  void Update() override;
  void OnDestroy() override;

 private:
  // What runs once a walk has arrived.
  struct Arrival {
    // A change of floor places the enemy at `floor`'s entrance first, and drops the callback when the floor is gone.
    bool changesFloor = false;
    engine::Ref<Common::Floor> floor;
    engine::Callback callback;  // may be empty for a change of floor
  };

  // Sets the agent's destination (there must be an agent) and cross-fades into the walk.
  void WalkTo(const engine::Vec3& position);
  // Makes `arrival` the pending one, in place of any other: it runs inside this call when the enemy is there
  // already (after the running callback, when one of these runs), otherwise at the first task pass that finds it
  // there.
  void AwaitArrival(Arrival arrival);
  // Runs the pending arrival and every one its callbacks leave complete at once, up to kMaxArrivalsInARow. False
  // when a callback destroyed this component.
  bool RunArrivalsInARow();
  // Runs the pending arrival, which is no longer pending when its callback runs.
  void Arrive();
  // Once per pass while an arrival is pending: runs it when the enemy is there. Ends when none is pending or the
  // movement is gone.
  static engine::Task PollArrival(engine::Ref<Movement> movement);
  bool HasArrived() const;

  engine::Ref<engine::NavAgent> _navAgent;
  std::vector<engine::Ref<Waypoint>> _waypoints;
  engine::Ref<engine::Animator> _animator;
  std::optional<Arrival> _arrival;
  bool _arrivingInARow = false;
  bool _warnedOfArrivalCycle = false;
  engine::TaskHandle _arrivalPoll;
  engine::Ref<Enemy::Controller> _controller;

  // Ids of the walking animation's parameters.
  static constexpr uint32_t Turn = engine::Animator::StringToHash("Turn");
  static constexpr uint32_t Speed = engine::Animator::StringToHash("Speed");
};

}  // namespace Enemy::Locomotion
