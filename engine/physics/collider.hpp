#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/physics/shapes.hpp"

namespace engine {

class Rigidbody;

// A volume that ray casts and overlap queries can find and that takes part in contacts. It counts while it is
// enabled on an object active in the hierarchy: it joins the physics world in OnEnable and leaves in OnDisable, so
// a deactivated or destroyed collider simply stops existing for physics (see PhysicsWorld for what that means for
// contacts). The collider is on its object's layer; queries filter by that layer at the time of the query.
//
// Shapes are given in the object's local space and follow its transform: the centre is placed by the full chain
// of parents, the size is scaled by the lossy (world) scale and turned by the world rotation. Every accessor that
// returns world-space geometry reads the transform at the moment of the call.
class Collider : public Component {
 public:
  // A trigger reports OnTriggerEnter / Stay / Exit instead of collisions; queries see triggers or not as asked.
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }

  // The shape in world space, as the transform stands now.
  virtual Shape WorldShape() const = 0;
  // The world-space axis-aligned box around WorldShape(), as the transform stands now (for a rotated box, the box
  // around its turned corners).
  Bounds WorldBounds() const { return BoundsOf(WorldShape()); }
  // WorldShape() and WorldBounds() as well, but kept from the previous call while neither a transform from the
  // collider's object up to its root nor the shape's own fields changed: most colliders are scenery that never moves.
  const Shape& CurrentWorldShape() const;
  const Bounds& CurrentWorldBounds() const;
  // The body this collider belongs to: the Rigidbody on its object or its nearest ancestor with one; null when
  // none, for scenery. Looked up again only after the hierarchy changed (World::HierarchyVersion).
  Rigidbody* AttachedRigidbody() const;

  // Fields in level files (see RegisterPhysicsComponents): "isTrigger" (bool).
  template <class B>
  static void Describe(B& b) {
    b.Field("isTrigger", &Collider::isTrigger_);
  }

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  // The fields that make the shape in local space, packed for comparison (a change means a new world shape).
  struct ShapeFields {
    Vec3 center;
    Vec3 size;
    bool operator==(const ShapeFields&) const = default;
  };
  virtual ShapeFields Fields() const = 0;

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;

  bool isTrigger_ = false;
  void RefreshShape() const;

  mutable Shape shape_;
  mutable Bounds bounds_;
  mutable ShapeFields shapeFields_{};
  mutable uint64_t shapeClock_ = 0;  // Transform::ChangeClock() when shape_ was computed; 0 before the first time
  mutable Rigidbody* rigidbody_ = nullptr;
  mutable uint64_t rigidbodyVersion_ = ~uint64_t{0};  // the hierarchy version rigidbody_ was found at
  // Non-zero while the collider is in the physics world; each joining gets a new number, so anything remembered
  // about an earlier membership (an overlap in progress) no longer matches after the collider left.
  uint32_t serial_ = 0;
};

// A box: `center` and `size` in the object's local space (default: unit cube at the origin). The size is taken
// by magnitude; a zero size on an axis gives a flat box that still catches rays.
class BoxCollider final : public Collider {
 public:
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center) { center_ = center; }
  Vec3 Size() const { return size_; }
  void SetSize(const Vec3& size) { size_ = size; }

  Shape WorldShape() const override;

 protected:
  ShapeFields Fields() const override { return {center_, size_}; }

 public:
  // Fields in level files: "isTrigger", "center" ([x, y, z]), "size" ([x, y, z]).
  template <class B>
  static void Describe(B& b) {
    Collider::Describe(b);
    b.Field("center", &BoxCollider::center_);
    b.Field("size", &BoxCollider::size_);
  }

 private:
  Vec3 center_{0, 0, 0};
  Vec3 size_{1, 1, 1};
};

// A sphere: `center` in the object's local space, `radius` in local units (default 0.5), scaled by the largest
// magnitude of the lossy scale (a sphere stays a sphere under non-uniform scale). The radius is taken by magnitude.
class SphereCollider final : public Collider {
 public:
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center) { center_ = center; }
  float Radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }

  Shape WorldShape() const override;

 protected:
  ShapeFields Fields() const override { return {center_, Vec3(radius_, 0, 0)}; }

 public:
  // Fields in level files: "isTrigger", "center" ([x, y, z]), "radius" (number).
  template <class B>
  static void Describe(B& b) {
    Collider::Describe(b);
    b.Field("center", &SphereCollider::center_);
    b.Field("radius", &SphereCollider::radius_);
  }

 private:
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

}  // namespace engine
