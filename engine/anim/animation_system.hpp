#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class Animator;
class Component;
class GameObject;

// Advances the animators of one world. Every animator that is enabled on an object active in the hierarchy is
// registered (from its OnEnable until its OnDisable) and advanced once per frame, in the order of registration.
// Steady-state ticking allocates nothing.
class AnimationSystem {
 public:
  AnimationSystem() = default;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  // Advances every registered animator by `dt` seconds of scaled time and fires the events passed. Animators
  // registered while this runs start advancing on the next call; those unregistered while it runs are skipped.
  void Tick(float dt);

 private:
  friend class Animator;

  struct EventTarget {
    Component* component;
    ObjectHandle handle;
  };

  // `animators`: how many animators the world has, enabled or not.
  void Register(Animator& animator, size_t animators);
  void Unregister(Animator& animator);
  // Calls `method` on every component of `object` whose registered type has that method (see TypeRegistry).
  // Components added by the callbacks are not called; components destroyed by them are skipped.
  void FireEvent(const GameObject& object, std::string_view method);
  void Compact();

  std::vector<Animator*> animators_;  // registration order; null where unregistered until the next Compact
  bool hasHoles_ = false;
  // The components an event goes to, snapshot before the first call. Used as a stack so that a nested event keeps
  // the outer one's entries; its capacity is kept, so events allocate nothing once it has grown.
  std::vector<EventTarget> eventTargets_;
};

}  // namespace engine
