/*
 * Keeps the list of registered colliders and answers ray and sphere queries by a linear scan over
 * it. Register stamps each collider with a growing serial and appends it, and Unregister finds it
 * again by that serial, so the list must stay in serial order. A query passes each collider
 * through Accepts before computing its world shape for the exact test. Step hands the same list to
 * the contact tracker, which does the pair work.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/contact_tracker.hpp"

namespace engine {
namespace {

// The ray with a unit direction, or none for a zero direction.
std::optional<Ray> Normalised(const Ray& ray) {
  const float length = glm::length(ray.direction);
  // Written as a negation so that a NaN length is rejected along with zero.
  if (!(length > 0)) return std::nullopt;
  // Makes ray distances world units: (0, 0, 2) becomes (0, 0, 1), so a limit of 5 reaches 5 units,
  // not 10.
  return Ray{ray.origin, ray.direction / length};
}

}  // namespace

GameObject* RaycastHit::gameObject() const {
  Collider* hit = collider.Get();
  return hit ? &hit->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* hit = collider.Get();
  return hit ? &hit->transform() : nullptr;
}

PhysicsWorld::PhysicsWorld(World& /*owner*/) : contacts_(std::make_unique<ContactTracker>()) {}

// Defined here because unique_ptr needs the complete ContactTracker to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step() {
  contacts_->Step(colliders_);
}

void PhysicsWorld::Register(Collider& collider) {
  collider.serial_ = ++lastSerial_;
  colliders_.push_back(&collider);
  // Capacity rather than size, so the collider count asked for rises only when this list
  // reallocates.
  contacts_->Reserve(colliders_.capacity(), collider.gameObject().Components().size());
}

void PhysicsWorld::Unregister(Collider& collider) {
  // Serials grow with each registration, so the list is sorted by them.
  auto it = std::lower_bound(colliders_.begin(), colliders_.end(), collider.serial_,
                             [](const Collider* c, uint32_t serial) { return c->serial_ < serial; });
  // A removed collider has serial 0, below every registered one, so a second call lands on the
  // first element, fails the pointer check and erases nothing.
  if (it != colliders_.end() && *it == &collider) colliders_.erase(it);
  collider.serial_ = 0;
}

bool PhysicsWorld::Accepts(const Collider& collider, LayerMask layers, QueryTriggers triggers) const {
  if (!(layers & (LayerMask{1} << collider.gameObject().Layer()))) return false;
  // A collider of an object departing with a scene is still enabled, but no longer in the world.
  if (!collider.gameObject().ActiveInHierarchy()) return false;
  if (!collider.IsTrigger()) return true;
  switch (triggers) {
    case QueryTriggers::UseGlobalSetting:
      return queriesHitTriggers_;
    case QueryTriggers::Hit:
      return true;
    case QueryTriggers::Ignore:
      return false;
  }
  return false;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask layers,
                                                QueryTriggers triggers) const {
  const std::optional<Ray> unit = Normalised(ray);
  if (!unit || !(maxDistance >= 0)) return std::nullopt;
  std::optional<RaycastHit> nearest;
  for (Collider* collider : colliders_) {
    if (!Accepts(*collider, layers, triggers)) continue;
    const std::optional<RayEntry> entry = IntersectRay(*unit, collider->WorldShape());
    if (!entry || entry->distance > maxDistance) continue;
    // With >=, a later collider at an equal distance never displaces an earlier one: of hits at 4,
    // 2 and 2, the second is kept.
    if (nearest && entry->distance >= nearest->distance) continue;
    nearest = RaycastHit{collider, unit->Point(entry->distance), entry->normal, entry->distance};
  }
  return nearest;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask layers,
                                                 QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  const std::optional<Ray> unit = Normalised(ray);
  if (!unit || !(maxDistance >= 0)) return hits;
  for (Collider* collider : colliders_) {
    if (!Accepts(*collider, layers, triggers)) continue;
    const std::optional<RayEntry> entry = IntersectRay(*unit, collider->WorldShape());
    if (!entry || entry->distance > maxDistance) continue;
    hits.push_back(RaycastHit{collider, unit->Point(entry->distance), entry->normal, entry->distance});
  }
  // Stable: equally near hits stay in the order their colliders were enabled, as with Raycast.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask layers,
                                                   QueryTriggers triggers) const {
  std::vector<Collider*> found;
  if (!(radius >= 0)) return found;
  // Held as a Shape so that Overlaps picks the test by each collider's own shape; radius 0 tests a
  // single point.
  const Shape probe = Sphere{center, radius};
  for (Collider* collider : colliders_)
    if (Accepts(*collider, layers, triggers) && Overlaps(probe, collider->WorldShape())) found.push_back(collider);
  return found;
}

}  // namespace engine
