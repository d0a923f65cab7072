/*
 * Answers a component's queries through its owner and passes enable changes to the world.
 */
#include "engine/core/component.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

ComponentClassId NewComponentClassId() {
  // The first class to ask gets 0, the next 1.
  static ComponentClassId next = 0;
  return next++;
}

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}
const std::string& Component::Name() const {
  return owner_->Name();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  // Only a real change reaches the world, which then finds enabled_ already updated.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled)
    world().EnableComponent(*this);
  else
    world().DisableComponent(*this);
}

}  // namespace engine
