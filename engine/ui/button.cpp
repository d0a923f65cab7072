/*
 * Registers the button with its world's UI system while enabled, unregisters it when disabled.
 */
#include "engine/ui/button.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Button::OnEnable() {
  world().Ui().Register(*this);
}

void Button::OnDisable() {
  world().Ui().Unregister(*this);
}

}  // namespace engine
