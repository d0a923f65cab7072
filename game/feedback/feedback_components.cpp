/*
 * Binds the two feedback component classes to their type names in the global registry, through
 * which scene files name them.
 */
#include "game/feedback/feedback_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/feedback/ghost_flicker.hpp"
#include "game/feedback/tap_verdict.hpp"

void RegisterFeedbackComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<Feedback::TapVerdict>("Feedback.TapVerdict");
  registry.Register<Feedback::GhostFlicker>("Feedback.GhostFlicker");
}
