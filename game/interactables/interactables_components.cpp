#include "game/interactables/interactables_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/interactables/eyes.hpp"
#include "game/interactables/hiding_place.hpp"
#include "game/interactables/scaring_object.hpp"

void RegisterInteractablesComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<Common::ScaringObject>("Common.ScaringObject");
  registry.Register<Common::HidingPlace>("Common.HidingPlace");
  registry.Register<Common::Eyes>("Common.Eyes");
}
