#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/layers.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/ray.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

class World;
class GameObject;
class Transform;
class ContactTracker;

// Every layer but "Ignore Raycast": what ray casts look at unless told otherwise.
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(LayerMask{1} << LayerTable::kIgnoreRaycast);
// A ray cast length without limit.
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// Whether a query sees trigger colliders.
enum class QueryTriggers {
  UseGlobalSetting,  // as PhysicsWorld::QueriesHitTriggers() says at the time of the query
  Hit,
  Ignore,
};

// One collider a ray met. The record is a value: keep it as long as you like, but the collider may be gone by the
// time you read it (the Ref then reads empty, and so do gameObject() and transform()).
struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point{0, 0, 0};   // where the ray entered the collider, world space
  Vec3 normal{0, 0, 0};  // outward unit normal of the surface at `point`
  float distance = 0;    // from the ray's origin to `point`, world units

  // The collider's object and its transform; null once the collider is gone.
  GameObject* gameObject() const;
  Transform* transform() const;
};

// The physics of one World: the colliders in play, the queries over them, and the contact reports.
//
// Queries (Raycast, RaycastAll, OverlapSphere) read every collider's transform at the moment of the call, so they
// see objects where they are now, also between steps. They run over the colliders that are enabled on active
// objects, on the layers in `layers`, and see triggers as `triggers` says. Nothing about them depends on Step.
//
// Step (World::Step's physics pass, once per frame) finds the overlapping pairs of colliders and reports changes
// to the Behaviours of both objects. See the notes at the end of this header for the rules.
// Main thread only; not re-entrant (do not call Step from a contact callback).
class PhysicsWorld {
 public:
  // Constructed by the World that owns it, which lives longer than every collider.
  explicit PhysicsWorld(World& owner);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Finds this frame's contacts and sends enter, stay and exit messages. Allocates nothing once its buffers have
  // grown to the largest number of colliders and contacts seen.
  void Step();

  // Whether queries that use the global setting see triggers. Default true.
  bool QueriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // The nearest collider the ray enters within `maxDistance` world units [>= 0; kUnlimitedDistance for no limit]
  // of its origin, or none. The direction need not be unit length (distances are world units all the same); a zero
  // direction hits nothing. A ray that starts inside a collider does not hit that collider. Equally near hits go
  // to the collider enabled first. Allocates nothing.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimitedDistance,
                                    LayerMask layers = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::UseGlobalSetting) const;
  // Every collider the ray enters within `maxDistance`, nearest first (as Raycast, once per collider).
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kUnlimitedDistance,
                                     LayerMask layers = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobalSetting) const;
  // The colliders that overlap a sphere of `radius` [>= 0] world units around `center` (touching counts), in the
  // order they were enabled. The pointers are valid until the next change to the scene; keep Refs beyond that.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask layers = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobalSetting) const;

 private:
  friend class Collider;

  // Collider::OnEnable / OnDisable.
  void Register(Collider& collider);
  void Unregister(Collider& collider);

  bool Accepts(const Collider& collider, LayerMask layers, QueryTriggers triggers) const;

  // Enabled colliders on active objects, in the order they were enabled (ascending serial).
  std::vector<Collider*> colliders_;
  uint32_t lastSerial_ = 0;
  bool queriesHitTriggers_ = true;
  std::unique_ptr<ContactTracker> contacts_;
};

// Contact rules, once per Step:
// - A pair of colliders is in contact when their world shapes overlap (touching counts) and at least one of them
//   belongs to a body (Rigidbody on its object or an ancestor) and they do not belong to the same body. A pair in
//   which either collider is a trigger is a trigger contact; otherwise it is a collision.
// - A trigger contact sends OnTriggerEnter in the first step it exists, OnTriggerStay in every later step while it
//   lasts, and OnTriggerExit in the first step it has ended. A collision sends OnCollisionEnter and
//   OnCollisionExit only. A pair whose kind changes (a collider became a trigger) exits the old kind and enters the
//   new one in the same step.
// - Every message goes to each enabled Behaviour of both objects, the trigger's object first (for two triggers or
//   two solids, the collider enabled first), with the other collider as the argument.
// - Within a step all exits are sent first, then enters, then stays; each group in the order the pairs' colliders
//   were enabled.
// - A collider that leaves the physics world (disabled, its object deactivated or destroyed) ends its contacts
//   silently: no exit. When it comes back inside a trigger it enters afresh.
// - Callbacks may disable, deactivate or destroy anything, or create colliders. A message is only sent while both
//   colliders are still in the physics world as they were when the contact was found and the receiving Behaviour is
//   live and enabled; colliders created during the step join in the next one.

}  // namespace engine
