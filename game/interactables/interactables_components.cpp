/*
 * Fills the global type registry with the interactable classes, each under the name that level
 * files use for it.
 */
#include "game/interactables/interactables_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/interactables/chandelier.hpp"
#include "game/interactables/cleaning_plane.hpp"
#include "game/interactables/dusty_mirror.hpp"
#include "game/interactables/electric_shield.hpp"
#include "game/interactables/eyes.hpp"
#include "game/interactables/hiding_place.hpp"
#include "game/interactables/mirror.hpp"
#include "game/interactables/moving_sphere.hpp"
#include "game/interactables/scaring_object.hpp"
#include "game/interactables/wire.hpp"

void RegisterInteractablesComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // The strings are independent of the C++ names: a class can be renamed freely, but a changed
  // string no longer matches files that hold the old one. Common::InteractableBase has no entry
  // because its pure virtual methods mean it cannot be created by itself.
  registry.Register<Common::ScaringObject>("Common.ScaringObject");
  registry.Register<Common::HidingPlace>("Common.HidingPlace");
  registry.Register<Common::Eyes>("Common.Eyes");
  registry.Register<Common::Chandelier>("Common.Chandelier");
  registry.Register<Common::ElectricShield>("Common.ElectricShield");
  registry.Register<Common::Wire>("Common.Wire");
  registry.Register<Common::Mirror>("Common.Mirror");
  registry.Register<Common::DustyMirror>("Common.DustyMirror");
  registry.Register<Common::CleaningPlane>("Common.CleaningPlane");
  registry.Register<Common::MovingSphere>("Common.MovingSphere");
}
