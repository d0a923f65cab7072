/*
 * Binds each house component class to the string that names it in level files. The strings are
 * independent of the C++ names, so changing one breaks files that use it.
 */
#include "game/house/house_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/house/camera_movement.hpp"
#include "game/house/door.hpp"
#include "game/house/floor.hpp"
#include "game/house/light.hpp"
#include "game/house/room.hpp"

void RegisterHouseComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<Common::Room>("Common.Room");
  registry.Register<Common::Light>("Common.Light");
  registry.Register<Common::Floor>("Common.Floor");
  registry.Register<Common::Door>("Common.Door");
  registry.Register<Common::CameraMovement>("Common.CameraMovement");
}
