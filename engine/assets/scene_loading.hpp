#pragma once

#include "engine/core/scene_manager.hpp"

namespace engine {

// The world's scene loader: loads the scene file `scene.path` through the world's asset database and builds its
// objects in the (new) active scene. Logs the error and returns false when the file cannot be loaded or built.
bool LoadSceneFromAssets(World& world, const SceneInfo& scene);

}  // namespace engine
