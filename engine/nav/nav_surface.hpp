#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_mesh_data.hpp"
#include "engine/nav/nav_world.hpp"

namespace engine {

class GameObject;

// The bake input of the tree under `root` (`root` included, inactive objects skipped): the boxes of objects marked
// NavWalkable as walkable geometry, those marked NavObstacle as obstacles (see nav_surface_markers.hpp). Boxes are
// taken in world space as their transforms stand now, rotation and scale applied, then moved by -`origin`.
// A walkable box that has no area seen from above (a zero size or scale: nothing to stand on) is left out; the
// objects of such boxes are listed in `flatWalkables` when it is given, each once, in tree order.
NavMeshInput CollectNavMeshInput(const GameObject& root, Vec3 origin,
                                 std::vector<const GameObject*>* flatWalkables = nullptr);

// The navigation data of a level, on the level's root object. At Awake it bakes the marked boxes of its tree
// (positions relative to the root), unless data was set before, with a warning naming each walkable object left out
// for having no area; while enabled the data is registered with the
// world's NavWorld at the root's position as it stood at OnEnable, and OnDisable (destruction included) removes it by
// handle. The mesh follows the root's position from one enabling to the next, never its rotation or scale.
//
// Several floors in one tree become separate regions of one mesh: agents walk along a floor, never between floors.
class NavSurface final : public Component {
 public:
  // Settings of the bake at Awake; set them before the object is first active.
  const NavMeshBuildSettings& BuildSettings() const { return settings_; }
  void SetBuildSettings(const NavMeshBuildSettings& settings) { settings_ = settings; }

  // With a key, the first bake under it is kept in the world's NavBakeCache and every later surface with the same
  // key uses that data instead of baking: the key must name the geometry relative to the root (a level template's
  // path, say). Empty (the default) bakes every time. Set it before the object is first active.
  const std::string& BakeKey() const { return bake_key_; }
  void SetBakeKey(std::string key) { bake_key_ = std::move(key); }

  // Uses pre-baked data instead of baking. Set before the first activation it replaces the bake; set later, it
  // replaces the registered data at once. Null removes the data.
  void SetData(std::shared_ptr<const NavMeshData> data);
  // The data in use: baked, cached or set; null before Awake or after a failed bake (which is logged as an error).
  const std::shared_ptr<const NavMeshData>& Data() const { return data_; }
  // The registration in the world's NavWorld while enabled with data; the invalid handle otherwise.
  NavMeshHandle Instance() const { return instance_; }

  // Fields in level files (see RegisterNavigationComponents): "bakeKey" (string). The bake uses default settings.
  template <class B>
  static void Describe(B& b) {
    b.Field("bakeKey", &NavSurface::bake_key_);
  }

 protected:
  void Awake() override;
  void OnEnable() override { Register(); }
  void OnDisable() override { Unregister(); }

 private:
  void Bake();
  void Register();
  void Unregister();

  NavMeshBuildSettings settings_;
  std::string bake_key_;
  std::shared_ptr<const NavMeshData> data_;
  NavMeshHandle instance_;
};

}  // namespace engine
