/*
 * Opens scenes in two steps. LoadScene validates and records an index and, given a world, has it
 * strand newcomers. ApplyPendingLoad later clears the old objects, switches the active scene and
 * runs the loader.
 */
#include "engine/core/scene_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

void SceneManager::SetBuildList(std::vector<SceneInfo> scenes) {
  scenes_ = std::move(scenes);
  for (size_t i = 0; i < scenes_.size(); ++i) scenes_[i].buildIndex = static_cast<int>(i);
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) {
    Log::Error("Cannot load scene with build index " + std::to_string(buildIndex) + ": the build list has " +
               std::to_string(scenes_.size()) + " scene(s)");
    return false;
  }
  pending_ = buildIndex;
  if (world_) world_->StrandNewcomers();
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  for (const SceneInfo& scene : scenes_)
    if (scene.name == name) return LoadScene(scene.buildIndex);
  Log::Error("Cannot load scene '" + std::string(name) + "': it is not in the build list");
  return false;
}

const SceneInfo* SceneManager::ActiveScene() const {
  return activeIndex_ >= 0 ? &scenes_[static_cast<size_t>(activeIndex_)] : nullptr;
}

void SceneManager::ApplyPendingLoad(World& world) {
  if (!pending_) return;
  const int index = *pending_;
  // Cleared before the teardown and the loader run, so a LoadScene call made from either stays
  // pending for the next call instead of being wiped.
  pending_.reset();
  world.DestroySceneObjects();
  // Set before the loader runs, so it already sees the new scene as active; reloading the same
  // index still gets a new id.
  activeIndex_ = index;
  activeId_ = nextId_++;
  const SceneInfo& scene = scenes_[static_cast<size_t>(index)];
  if (!loader_) {
    Log::Error("Cannot build scene '" + scene.name + "': no scene loader is installed");
    return;
  }
  loader_(world, scene);
}

}  // namespace engine
