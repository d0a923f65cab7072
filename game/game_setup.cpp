/*
 * Prepares a world in three steps: component types, layer names, then the build list, which is
 * read and checked entry by entry. A problem is returned as text at the first failure. The scene
 * list is handed over only after every entry has passed, so a bad file leaves it as it was,
 * although types and layers are already in place by then.
 */
#include "game/game_setup.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/engine_components.hpp"
#include "game/core/core_components.hpp"
#include "game/dev_tools/developer_tools.hpp"
#include "game/enemy/enemy_components.hpp"
#include "game/feedback/feedback_components.hpp"
#include "game/game_flow/game_flow_components.hpp"
#include "game/game_flow/main_controller.hpp"
#include "game/game_layers.hpp"
#include "game/ghost/ghost_components.hpp"
#include "game/house/house_components.hpp"
#include "game/interactables/interactables_components.hpp"
#include "game/publisher/publisher_components.hpp"
#include "game/sound/sound_components.hpp"
#include "game/ui/ui_components.hpp"

std::string SolutionPathOf(const std::string& levelPath) {
  // Cuts the five characters of a trailing ".json" only; a path with another ending keeps it, so
  // "levels/one.txt" gives "levels/one.txt.solution.txt".
  const std::string stem = levelPath.ends_with(".json") ? levelPath.substr(0, levelPath.size() - 5) : levelPath;
  return stem + ".solution.txt";
}

void RegisterGameComponents() {
  engine::RegisterEngineComponents();
  RegisterCoreComponents();
  RegisterGameFlowComponents();
  RegisterHouseComponents();
  RegisterGhostComponents();
  RegisterEnemyComponents();
  RegisterInteractablesComponents();
  RegisterUiGameComponents();
  RegisterPublisherComponents();
  RegisterFeedbackComponents();
  RegisterSoundComponents();
  DevTools::RegisterDevToolsComponents();
  engine::TypeRegistry::Global().Register<MainController>("MainController");
  engine::TypeRegistry::Global().Register<Loader>("Loader");
}

std::string InstallGame(engine::World& world) {
  RegisterGameComponents();
  DefineGameLayers(world.Layers());

  auto text = world.Assets().ReadText(kBuildListPath);
  if (!text) return text.Error().Text();
  // Without exceptions, malformed text yields a discarded value, which is not an object, so the
  // check below reports it as well.
  const auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  const std::string where = std::string(kBuildListPath) + ": ";
  // The order of the tests matters: json is const, and reading a missing key with [] from a const
  // object is undefined.
  if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array() || json["scenes"].empty())
    return where + "expected {\"scenes\": [{\"name\": ..., \"path\": ...}, ...]} with at least one scene";
  std::vector<engine::SceneInfo> scenes;
  for (size_t i = 0; i < json["scenes"].size(); ++i) {
    const auto& entry = json["scenes"][i];
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("path") ||
        !entry["path"].is_string())
      return where + "scenes[" + std::to_string(i) + "]: expected {\"name\": \"...\", \"path\": \"...\"}";
    // The build index is the position in the array, so reordering the file renumbers the scenes,
    // and Loader opens whichever stands at 1.
    scenes.push_back({static_cast<int>(i), entry["name"].get<std::string>(), entry["path"].get<std::string>()});
  }
  world.Scenes().SetBuildList(std::move(scenes));
  return "";
}
