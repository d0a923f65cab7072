#include "engine/anim/animation_system.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/vector_room.hpp"

namespace engine {

void AnimationSystem::Tick(float dt) {
  Compact();
  // Index loop over the animators registered at the start: event callbacks may register and unregister animators.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i)
    // An object departing with a scene keeps its animator registered but plays, and calls, nothing more.
    if (Animator* animator = animators_[i]; animator && animator->gameObject().ActiveInHierarchy())
      animator->Advance(dt);
  Compact();
}

void AnimationSystem::Register(Animator& animator, size_t animators) {
  // Room for every animator of the world and for an event to each component of this one's object: a possession
  // that switches on an object with an animator, or its first event, then allocates nothing.
  ReserveRoom(animators_, animators);
  ReserveRoom(eventTargets_, animator.gameObject().Components().size());
  animator.system_ = this;
  animator.systemIndex_ = animators_.size();
  animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  animators_[animator.systemIndex_] = nullptr;
  animator.system_ = nullptr;
  hasHoles_ = true;
}

void AnimationSystem::FireEvent(const GameObject& object, std::string_view method) {
  const TypeRegistry& registry = TypeRegistry::Global();
  const size_t begin = eventTargets_.size();
  for (const auto& component : object.Components()) eventTargets_.push_back({component.get(), component->Handle()});
  const size_t end = eventTargets_.size();
  for (size_t i = begin; i < end; ++i) {
    const EventTarget target = eventTargets_[i];  // a copy: a nested event may reallocate the list
    // A component whose type has no such method simply does not answer.
    if (Object::IsLive(target.handle)) registry.Invoke(*target.component, method);
  }
  eventTargets_.resize(begin);
}

void AnimationSystem::Compact() {
  if (!hasHoles_) return;
  hasHoles_ = false;
  std::erase(animators_, nullptr);
  for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemIndex_ = i;
}

}  // namespace engine
