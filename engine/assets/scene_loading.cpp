/*
 * Builds a scene in two steps, loading its file and then instantiating the roots; a failure in
 * either is logged, one line per message, and ends the load.
 */
#include "engine/assets/scene_loading.hpp"

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// Returns false so callers can log and fail in one statement.
bool Report(const SceneInfo& scene, const AssetError& error) {
  for (const std::string& message : error.messages) Log::Error("Cannot build scene '" + scene.name + "': " + message);
  return false;
}

}  // namespace

bool LoadSceneFromAssets(World& world, const SceneInfo& scene) {
  auto file = world.Assets().LoadScene(scene.path);
  if (!file) return Report(scene, file.Error());
  auto roots = InstantiateRoots(world, **file);
  if (!roots) return Report(scene, roots.Error());
  return true;
}

}  // namespace engine
