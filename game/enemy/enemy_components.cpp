/*
 * Pairs the enemy's controller, movement, waypoint and waypoint action classes with the names that
 * stand for them in the process-wide type registry. Each string is spelled out separately from its
 * C++ type, so renaming a class leaves its registered name unchanged.
 */
#include "game/enemy/enemy_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/enemy/enemy_movement.hpp"
#include "game/enemy/waypoint.hpp"
#include "game/enemy/waypoint_actions.hpp"

void RegisterEnemyComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<Enemy::Controller>("Enemy.Controller");
  registry.Register<Enemy::Locomotion::Movement>("Enemy.Locomotion.Movement");
  registry.Register<Enemy::Locomotion::Waypoint>("Enemy.Locomotion.Waypoint");
  registry.Register<Enemy::Locomotion::GotoNextWaypointAction>("Enemy.Locomotion.GotoNextWaypointAction");
  registry.Register<Enemy::Locomotion::TeleportWaypointAction>("Enemy.Locomotion.TeleportWaypointAction");
}
