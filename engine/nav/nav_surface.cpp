#include "engine/nav/nav_surface.hpp"

#include <variant>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_surface_markers.hpp"
#include "engine/physics/collider.hpp"

namespace engine {
namespace {

// Appends the solid, enabled boxes of `object`, in world space moved by -`origin`.
void AppendBoxColliders(const GameObject& object, Vec3 origin, NavGeometry& geometry) {
  for (const BoxCollider* collider : object.GetComponents<BoxCollider>()) {
    if (!collider->Enabled() || collider->IsTrigger()) continue;
    const OrientedBox box = std::get<OrientedBox>(collider->WorldShape());
    // An axis-aligned box at the origin, then turned and placed; a rotation keeps the faces wound outwards.
    const size_t first = geometry.vertices.size();
    AppendBox(geometry, Vec3(0.0f), box.halfExtents * 2.0f);
    for (size_t i = first; i < geometry.vertices.size(); ++i) {
      geometry.vertices[i] = box.center - origin + box.axes * geometry.vertices[i];
    }
  }
}

template <class Marker>
void AppendMarked(const GameObject& root, Vec3 origin, NavGeometry& geometry) {
  for (const Marker* marker : root.GetComponentsInChildren<Marker>()) {
    if (marker->Enabled()) AppendBoxColliders(marker->gameObject(), origin, geometry);
  }
}

}  // namespace

NavMeshInput CollectNavMeshInput(const GameObject& root, Vec3 origin) {
  NavMeshInput input;
  AppendMarked<NavWalkable>(root, origin, input.walkable);
  AppendMarked<NavObstacle>(root, origin, input.obstacles);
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
  NavMeshBuildResult result = BuildNavMesh(CollectNavMeshInput(gameObject(), transform().Position()), settings_);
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
