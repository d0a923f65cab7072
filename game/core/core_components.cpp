/*
 * Pairs each core component class with a fixed string in the process-wide type registry. Scene and
 * level files refer to a type by that string, so renaming one here leaves files that use the old
 * name without a match.
 */
#include "game/core/core_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/core/clickable.hpp"
#include "game/core/collision_events.hpp"
#include "game/core/persistent_object.hpp"
#include "game/core/utils.hpp"

void RegisterCoreComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<Common::Utils>("Common.Utils");
  registry.Register<Common::Clickable>("Common.Clickable");
  registry.Register<Common::CollisionEvents>("Common.CollisionEvents");
  registry.Register<Common::AnimationCallbacks>("Common.AnimationCallbacks");
  registry.Register<Enemy::AnimationCallbacks>("Enemy.AnimationCallbacks");
  registry.Register<Player::AnimationCallbacks>("Player.AnimationCallbacks");
  registry.Register<PersistentObject>("PersistentObject");
  registry.Register<Brimlark::Scripts::PersistentOnce>("Brimlark.Scripts.PersistentOnce");
}
