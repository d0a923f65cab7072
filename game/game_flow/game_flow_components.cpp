/*
 * Registers the level components under their file type names and installs the loader that turns a
 * catalogue file into a LevelContainer.
 */
#include "game/game_flow/game_flow_components.hpp"

#include "engine/assets/asset_database.hpp"
#include "engine/assets/type_registry.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_flow/level_manager.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/game_flow/sample_level_object.hpp"

void RegisterGameFlowComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<Level>("Level");
  registry.Register<SampleLevelObject>("SampleLevelObject");
  // Two classes are called LevelManager; the qualified string keeps this one apart from the global
  // one registered next.
  registry.Register<Managers::LevelManager>("Managers.LevelManager");
  registry.Register<LevelManager>("LevelManager");
  engine::AssetDatabase::RegisterLoader<LevelContainer>(&LevelContainer::Load);
}
