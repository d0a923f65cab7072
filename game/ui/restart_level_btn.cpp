/*
 * Restarts a level by loading the active scene's own name again.
 */
#include "game/ui/restart_level_btn.hpp"

namespace UI {

void RestartLevelBtn::Restart() {
  engine::SceneManager& scenes = world().Scenes();
  if (const engine::SceneInfo* active = scenes.ActiveScene()) scenes.LoadScene(active->name);
}

}  // namespace UI
