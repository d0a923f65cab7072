#pragma once

#include <vector>

#include "engine/assets/asset_result.hpp"
#include "engine/assets/template.hpp"

namespace engine {

class GameObject;
class Transform;
class World;

// Builds a template's objects in `world`: under `parent` (its local position, rotation and scale are the file's), or
// as roots of the active scene when `parent` is null. Every object and component is created first, then fields are
// set and references resolved, then Awake / OnEnable run for the active objects in file order, so Awake sees every
// reference resolved. Returns the (first) root. On an error nothing is left in the world and no lifecycle method ran.
AssetResult<GameObject*> Instantiate(World& world, const Template& asset, Transform* parent = nullptr);
// The same under `parent`, in the parent's world.
AssetResult<GameObject*> Instantiate(const Template& asset, Transform& parent);

// The same for every root of a scene file, as roots of the active scene; returns the roots in file order.
AssetResult<std::vector<GameObject*>> InstantiateRoots(World& world, const Template& asset,
                                                       Transform* parent = nullptr);

}  // namespace engine
