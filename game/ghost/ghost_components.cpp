/*
 * Enters the ghost's two components in the global type registry under dotted names, which files
 * must spell exactly alike.
 */
#include "game/ghost/ghost_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/ghost/player_movement.hpp"

void RegisterGhostComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<Player::Controller>("Player.Controller");
  registry.Register<Player::Movement>("Player.Movement");
}
