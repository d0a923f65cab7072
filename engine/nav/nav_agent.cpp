#include "engine/nav/nav_agent.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// Shorter segments have no direction worth facing or walking along.
constexpr float kMinSegment = 1e-5f;

float NonNegative(float value) {
  return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

std::string FormatPoint(Vec3 point) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", point.x, point.y, point.z);
  return text;
}

// Heading about the vertical axis, degrees: 0 along +z, 90 along +x.
float Yaw(Vec3 direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

}  // namespace

void NavAgent::SetSpeed(float speed) {
  speed_ = NonNegative(speed);
}
void NavAgent::SetAngularSpeed(float degrees_per_second) {
  angular_speed_ = NonNegative(degrees_per_second);
}
void NavAgent::SetAcceleration(float acceleration) {
  acceleration_ = NonNegative(acceleration);
}
void NavAgent::SetStoppingDistance(float distance) {
  stopping_distance_ = NonNegative(distance);
}

bool NavAgent::SetDestination(Vec3 point) {
  if (!IsActiveAndEnabled()) {
    Log::Warning(Name() + ": navigation destination " + FormatPoint(point) +
                     " ignored: the agent is disabled or its object inactive",
                 this);
    return false;
  }
  NavWorld& navigation = world().Navigation();
  const NavPathStatus status = navigation.FindPath(transform().Position(), point, corners_);
  path_status_ = status;
  destination_ = point;
  if (status == NavPathStatus::Failed) {
    Log::Warning(Name() + ": no navigation path to " + FormatPoint(point) + ": the agent is not on a navigation mesh",
                 this);
    Halt();
    return false;
  }
  if (status == NavPathStatus::Complete) {
    destination_ = corners_.back();
  } else {
    const char* why = navigation.SnapToMesh(point) ? "out of reach" : "off the navigation mesh";
    Log::Warning(Name() + ": navigation destination " + FormatPoint(point) + " is " + why +
                     "; walking to the nearest reachable point " + FormatPoint(corners_.back()),
                 this);
  }
  // The first corner is the agent's own position snapped onto the mesh.
  next_corner_ = 1;
  has_path_ = true;
  return true;
}

Vec3 NavAgent::Destination() const {
  return destination_.value_or(transform().Position());
}

float NavAgent::RemainingDistance() const {
  if (!has_path_) return 0.0f;
  float distance = 0.0f;
  Vec3 from = transform().Position();
  for (size_t i = next_corner_; i < corners_.size(); ++i) {
    distance += glm::distance(from, corners_[i]);
    from = corners_[i];
  }
  return distance;
}

void NavAgent::ResetPath() {
  destination_.reset();
  Halt();
}

void NavAgent::SetStopped(bool stopped) {
  stopped_ = stopped;
  if (stopped) {
    velocity_ = Vec3(0.0f);
    path_speed_ = 0.0f;
  }
}

bool NavAgent::Warp(Vec3 point) {
  const std::optional<Vec3> on_mesh = world().Navigation().SnapToMesh(point);
  if (!on_mesh) return false;
  transform().SetPosition(*on_mesh);
  ResetPath();
  return true;
}

void NavAgent::Awake() {
  // A level file sets the fields directly; bring them into range as the setters would.
  SetSpeed(speed_);
  SetAngularSpeed(angular_speed_);
  SetAcceleration(acceleration_);
  SetStoppingDistance(stopping_distance_);
}

void NavAgent::OnEnable() {
  world().Navigation().AddAgent(*this);
}

void NavAgent::OnDisable() {
  world().Navigation().RemoveAgent(*this);
  Halt();
}

void NavAgent::Halt() {
  corners_.clear();
  next_corner_ = 0;
  has_path_ = false;
  velocity_ = Vec3(0.0f);
  path_speed_ = 0.0f;
}

void NavAgent::Tick(float dt, const NavWorld& navigation) {
  if (!has_path_ || stopped_ || !(dt > 0.0f)) return;
  Transform& own = transform();
  const Vec3 start = own.Position();

  // 1. Arrived: within the stopping distance of the end (also when the path began there).
  const float to_stop = RemainingDistance() - stopping_distance_;
  if (to_stop <= 0.0f) {
    Halt();
    return;
  }

  // 2. Speed: up towards the top speed, but never above the speed from which braking by acceleration x dt each
  // frame comes to rest exactly at the stopping point. Frame by frame such braking covers v^2 / 2a + v dt / 2, so
  // the bound solves that for the distance left. The step is cut at the stopping point: no overshoot.
  const float speed_step = acceleration_ * dt;
  const float brake_limit =
      std::sqrt(0.25f * speed_step * speed_step + 2.0f * acceleration_ * to_stop) - 0.5f * speed_step;
  path_speed_ = std::min({path_speed_ + speed_step, speed_, brake_limit});
  const float step = path_speed_ * dt;
  const bool arriving = step >= to_stop;

  // 3. Walk along the corners, then onto the mesh surface. With no mesh left under the agent (its data was
  // removed) it holds still on its path.
  size_t next = next_corner_;
  Vec3 heading(0.0f);
  const std::optional<Vec3> on_mesh = navigation.SnapToMesh(Advance(start, std::min(step, to_stop), next, heading));
  if (!on_mesh) {
    velocity_ = Vec3(0.0f);
    path_speed_ = 0.0f;
    return;
  }
  own.SetPosition(*on_mesh);
  next_corner_ = next;
  velocity_ = heading * path_speed_;

  // 4. Face the way it walks.
  TurnTowards(heading, dt);
  if (arriving) Halt();
}

Vec3 NavAgent::Advance(Vec3 position, float distance, size_t& next, Vec3& heading) const {
  for (; next < corners_.size(); ++next) {
    const Vec3 to_corner = corners_[next] - position;
    const float length = glm::length(to_corner);
    if (length > kMinSegment) heading = to_corner / length;
    if (length > distance) return position + heading * distance;
    position = corners_[next];
    distance -= length;
  }
  return position;
}

void NavAgent::TurnTowards(Vec3 heading, float dt) {
  if (glm::length(Vec2(heading.x, heading.z)) < kMinSegment) return;
  Transform& own = transform();
  const float turn = std::remainder(Yaw(heading) - Yaw(own.Forward()), 360.0f);  // the short way, (-180, 180]
  const float limit = angular_speed_ * dt;
  own.SetRotation(math::AngleAxis(std::clamp(turn, -limit, limit), math::kUp) * own.Rotation());
}

}  // namespace engine
