/*
 * Turns changes of active flag, parent or components into calls on the world. SetActive and
 * OnParentChanged compare the wanted state with activeInHierarchy_ and call only when they differ.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer " + std::to_string(layer) + " is out of range 0..31 for " + name_);
    return;
  }
  layer_ = layer;
}

SceneId GameObject::Scene() const {
  // Only the root's scene_ counts, so a child's own value may be stale.
  const Transform* t = transform_;
  while (t->Parent()) t = t->Parent();
  return t->gameObject().scene_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // While building or dying, only the flag changes.
  if (building_ || dying_) return;
  const bool parentActive = !transform_->Parent() || transform_->Parent()->gameObject().activeInHierarchy_;
  if (active && parentActive && !activeInHierarchy_) world_->ActivateHierarchy(*this);
  if (!active && activeInHierarchy_) world_->DeactivateHierarchy(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The owner is set before the world is told, since the component reaches its object and world
  // through it.
  component->owner_ = this;
  Component& added = *component;
  components_.push_back(std::move(component));
  world_->OnComponentAttached(added);
}

void GameObject::OnParentChanged(SceneId formerScene) {
  ++world_->hierarchyVersion_;
  // A detached object becomes a root, so it must now carry the scene itself.
  if (!transform_->Parent()) scene_ = formerScene;
  if (building_ || dying_) return;
  const bool parentActive = !transform_->Parent() || transform_->Parent()->gameObject().activeInHierarchy_;
  const bool shouldBeActive = activeSelf_ && parentActive && !departing_;
  if (shouldBeActive && !activeInHierarchy_) world_->ActivateHierarchy(*this);
  if (!shouldBeActive && activeInHierarchy_) world_->DeactivateHierarchy(*this);
}

}  // namespace engine
