#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/nav/nav_world.hpp"

namespace engine {

// Walks its object over the navigation meshes of its world's NavWorld, along the straight-line corners of a path.
// While the agent is enabled and its object active, NavWorld::TickAgents moves it once per frame (after the
// tweens): it speeds up towards Speed(), brakes so that it comes to rest exactly StoppingDistance() short of the
// path's end (it never overshoots), turns its object about the vertical axis towards the way it walks at
// AngularSpeed(), and keeps its object on the mesh surface. It writes the object's world position and rotation;
// anything else that moves the object between frames is taken as the agent's new position.
//
// Paths are computed at once by SetDestination, never in the background, and are not recomputed while walking.
// Disabling the agent or deactivating its object drops its path and velocity: a disabled agent never moves. An agent
// with no mesh left under it (its level's data removed) holds still on its path until the mesh is back.
// Motion depends only on the frame durations, so equal frames give equal walks.
class NavAgent final : public Component {
 public:
  // --- steering: a negative or non-finite value is taken as 0 ----------------------------------------------------
  // Top walking speed, world units per second (default 3.5).
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  // Turning rate towards the walking direction, degrees per second (default 120); 0 never turns.
  float AngularSpeed() const { return angular_speed_; }
  void SetAngularSpeed(float degrees_per_second);
  // Rate of speeding up and of braking, world units per second squared (default 8); 0 never starts walking.
  float Acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  // How far short of the path's end the agent comes to rest, world units (default 0). A caller that counts arrival
  // within some distance of Destination() needs a stopping distance below it.
  float StoppingDistance() const { return stopping_distance_; }
  void SetStoppingDistance(float distance);

  // --- path ------------------------------------------------------------------------------------------------------
  // Finds a path from the object's position to `point` and starts walking it (a stopped agent stays stopped).
  // A destination that is off the mesh or out of reach (another floor, a sealed room) gives a partial path to the
  // reachable point nearest to it; the agent walks there and a warning says so. Returns false, with a warning and
  // no path, when the agent is not on any mesh (see NavWorld::SnapToMesh) or is not enabled on an active object.
  bool SetDestination(Vec3 point);
  // Where the agent is headed: the destination snapped onto the mesh when the path reaches it, otherwise the point
  // as given (so an unreachable destination is never within arrival distance). With no destination (none set, or
  // after ResetPath or Warp) it is the object's own position.
  Vec3 Destination() const;
  // Whether the agent has a path it has not finished (it may be stopped on it). Arrival ends the path.
  bool HasPath() const { return has_path_; }
  // Outcome of the last SetDestination that found a path, or of a failed one; Failed before any.
  NavPathStatus PathStatus() const { return path_status_; }
  // Distance left along the path's remaining corners from the object's position, world units; 0 without a path,
  // so 0 once arrived.
  float RemainingDistance() const;
  // Drops the path and the destination; the agent halts at once.
  void ResetPath();

  // --- motion ----------------------------------------------------------------------------------------------------
  // World-space velocity of the last frame's walk, world units per second: along the path at the current speed;
  // zero when stopped, arrived or without a path.
  Vec3 Velocity() const { return velocity_; }
  // A stopped agent keeps its path and destination but holds still; stopping zeroes the velocity at once, and
  // un-stopping walks on from rest.
  bool IsStopped() const { return stopped_; }
  void SetStopped(bool stopped);
  // Places the object at once at `point` snapped onto the mesh and drops the path, if `point` is on the mesh (within
  // the snap box of NavWorld::SnapToMesh). Otherwise nothing changes and it returns false. Works on a disabled agent.
  bool Warp(Vec3 point);

  // Fields in level files (see RegisterNavigationComponents): "speed", "angularSpeed", "acceleration" and
  // "stoppingDistance" (floats, as the setters above).
  template <class B>
  static void Describe(B& b) {
    b.Field("speed", &NavAgent::speed_);
    b.Field("angularSpeed", &NavAgent::angular_speed_);
    b.Field("acceleration", &NavAgent::acceleration_);
    b.Field("stoppingDistance", &NavAgent::stopping_distance_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;

  // One frame of walking; called by NavWorld::TickAgents.
  void Tick(float dt, const NavWorld& navigation);
  // Moves `distance` along the corners from `position`, starting at corner `next` (advanced past every corner
  // reached). `heading` becomes the unit direction of the segment the agent ends on.
  Vec3 Advance(Vec3 position, float distance, size_t& next, Vec3& heading) const;
  void TurnTowards(Vec3 heading, float dt);
  void Halt();

  float speed_ = 3.5f;
  float angular_speed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stopping_distance_ = 0.0f;

  std::vector<Vec3> corners_;  // the path, start first
  size_t next_corner_ = 0;     // the corner walked towards
  bool has_path_ = false;
  NavPathStatus path_status_ = NavPathStatus::Failed;
  std::optional<Vec3> destination_;

  float path_speed_ = 0.0f;  // current speed along the path
  Vec3 velocity_{0.0f};
  bool stopped_ = false;
};

}  // namespace engine
