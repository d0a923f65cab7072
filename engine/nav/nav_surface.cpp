#include "engine/nav/nav_surface.hpp"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_surface_markers.hpp"
#include "engine/physics/collider.hpp"

namespace engine {
namespace {

// Seen from above, a box smaller than this (square world units) has nothing to stand on.
constexpr float kMinFootprint = 1e-6f;

// The area of the box's shadow on the ground: each pair of opposite faces adds its area times how much it faces up.
float Footprint(const OrientedBox& box) {
  const Vec3 e = box.halfExtents;
  return 4.0f * (e.y * e.z * std::abs(box.axes[0].y) + e.x * e.z * std::abs(box.axes[1].y) +
                 e.x * e.y * std::abs(box.axes[2].y));
}

// Appends the solid, enabled boxes of `object`, in world space moved by -`origin`. With `flat`, a box with no
// footprint (a zero size or scale) is left out and its object noted there once: nothing on it can be walked, and a
// bake made only of such boxes has no area to lay its grid on.
void AppendBoxColliders(const GameObject& object, Vec3 origin, NavGeometry& geometry,
                        std::vector<const GameObject*>* flat) {
  for (const BoxCollider* collider : object.GetComponents<BoxCollider>()) {
    if (!collider->Enabled() || collider->IsTrigger()) continue;
    const OrientedBox box = std::get<OrientedBox>(collider->WorldShape());
    if (flat && !(Footprint(box) >= kMinFootprint)) {
      if (flat->empty() || flat->back() != &object) flat->push_back(&object);
      continue;
    }
    // An axis-aligned box at the origin, then turned and placed; a rotation keeps the faces wound outwards.
    const size_t first = geometry.vertices.size();
    AppendBox(geometry, Vec3(0.0f), box.halfExtents * 2.0f);
    for (size_t i = first; i < geometry.vertices.size(); ++i) {
      geometry.vertices[i] = box.center - origin + box.axes * geometry.vertices[i];
    }
  }
}

template <class Marker>
void AppendMarked(const GameObject& root, Vec3 origin, NavGeometry& geometry, std::vector<const GameObject*>* flat) {
  for (const Marker* marker : root.GetComponentsInChildren<Marker>()) {
    if (marker->Enabled()) AppendBoxColliders(marker->gameObject(), origin, geometry, flat);
  }
}

// "Level/House/Floor": the object's name after those of its parents, from `root` down.
std::string PathFrom(const GameObject& root, const GameObject& object) {
  std::string path = object.Name();
  for (const GameObject* at = &object; at != &root && at->transform().Parent();) {
    at = &at->transform().Parent()->gameObject();
    path = at->Name() + "/" + path;
  }
  return path;
}

}  // namespace

NavMeshInput CollectNavMeshInput(const GameObject& root, Vec3 origin, std::vector<const GameObject*>* flatWalkables) {
  std::vector<const GameObject*> flat;
  NavMeshInput input;
  AppendMarked<NavWalkable>(root, origin, input.walkable, &flat);
  AppendMarked<NavObstacle>(root, origin, input.obstacles, nullptr);
  if (flatWalkables) *flatWalkables = std::move(flat);
  return input;
}

void NavSurface::SetData(std::shared_ptr<const NavMeshData> data) {
  const bool registered = instance_.IsValid();
  Unregister();
  data_ = std::move(data);
  if (registered || IsActiveAndEnabled()) Register();
}

void NavSurface::Awake() {
  if (!data_) Bake();
}

void NavSurface::Bake() {
  NavBakeCache& cache = world().Navigation().Bakes();
  if (!bake_key_.empty()) {
    data_ = cache.Find(bake_key_);
    if (data_) return;
  }
  std::vector<const GameObject*> flat;
  const NavMeshInput input = CollectNavMeshInput(gameObject(), transform().Position(), &flat);
  for (const GameObject* object : flat)
    Log::Warning(Name() + ": " + PathFrom(gameObject(), *object) +
                     " is marked walkable but its box has no area to stand on (a zero size or scale); it is left out "
                     "of the navigation bake",
                 object);
  NavMeshBuildResult result = BuildNavMesh(input, settings_);
  if (!result.data) {
    Log::Error(Name() + ": " + result.error, this);
    return;
  }
  data_ = std::make_shared<const NavMeshData>(std::move(*result.data));
  if (!bake_key_.empty()) cache.Store(bake_key_, data_);
}

void NavSurface::Register() {
  if (instance_.IsValid() || !data_) return;
  instance_ = world().Navigation().Add(*data_, transform().Position());
}

void NavSurface::Unregister() {
  world().Navigation().Remove(instance_);
  instance_ = {};
}

}  // namespace engine
