/*
 * Turns a collider's local fields and its chain of parents into world-space shapes, and caches
 * what is costly to redo. Both Current accessors go through RefreshShape, which calls the virtual
 * WorldShape only after a transform or field changed. Enabling and disabling join and leave the
 * physics world.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {
namespace {

// Where a local point of an object lies in the world, with the object's world rotation and lossy scale, from one
// walk up the parents (the same composition as Transform::LocalToWorldMatrix, without building matrices; shapes
// are computed for every collider on every query).
struct WorldPlacement {
  Vec3 point;
  Quat rotation;
  Vec3 scale;
};

WorldPlacement Place(const Transform& transform, const Vec3& localPoint) {
  WorldPlacement placement{localPoint, Quat(1, 0, 0, 0), Vec3(1)};
  for (const Transform* t = &transform; t; t = t->Parent()) {
    // Scale, then rotate, then translate, from the object upwards: point (1, 0, 0) under scale 2,
    // no rotation and position (5, 0, 0) becomes (7, 0, 0).
    placement.point = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * placement.point);
    placement.rotation = t->LocalRotation() * placement.rotation;
    placement.scale *= t->LocalScale();
  }
  return placement;
}

}  // namespace

Rigidbody* Collider::AttachedRigidbody() const {
  const uint64_t version = world().HierarchyVersion();
  // A null result is cached too, so scenery does not search its parents on every call.
  if (rigidbodyVersion_ != version) {
    rigidbody_ = gameObject().GetComponentInParent<Rigidbody>();
    rigidbodyVersion_ = version;
  }
  return rigidbody_;
}

const Shape& Collider::CurrentWorldShape() const {
  RefreshShape();
  return shape_;
}

const Bounds& Collider::CurrentWorldBounds() const {
  RefreshShape();
  return bounds_;
}

void Collider::RefreshShape() const {
  // The setters do not touch the clock, so fields are compared by value; clock 0 forces the first
  // computation.
  bool current = shapeClock_ != 0 && Fields() == shapeFields_;
  for (const Transform* t = &transform(); t && current; t = t->Parent()) current = t->LastChange() <= shapeClock_;
  if (current) return;
  shape_ = WorldShape();
  bounds_ = BoundsOf(shape_);
  shapeFields_ = Fields();
  shapeClock_ = Transform::ChangeClock();
}

void Collider::OnEnable() {
  world().Physics().Register(*this);
}

void Collider::OnDisable() {
  world().Physics().Unregister(*this);
}

Shape BoxCollider::WorldShape() const {
  const WorldPlacement placement = Place(transform(), center_);
  // Taking magnitudes keeps half extents non-negative under mirroring: size 2 with scale -3 gives
  // 3.
  return OrientedBox{
      .center = placement.point,
      .axes = glm::mat3_cast(placement.rotation),
      .halfExtents = glm::abs(size_ * placement.scale) * 0.5f,
  };
}

Shape SphereCollider::WorldShape() const {
  const WorldPlacement placement = Place(transform(), center_);
  const Vec3 scale = glm::abs(placement.scale);
  // Radius 0.5 under scale (1, -4, 2) gives 2.
  return Sphere{
      .center = placement.point,
      .radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z}),
  };
}

}  // namespace engine
