#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/object.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;

// Dense numbers for the concrete component classes, handed out on first use, so that what the engine keeps per class
// (the live components of a class, which casts succeed for it) lives in plain arrays instead of maps hashing type
// names.
using ComponentClassId = uint32_t;
ComponentClassId NewComponentClassId();
template <class T>
ComponentClassId ComponentClassIdOf() {
  static const ComponentClassId id = NewComponentClassId();
  return id;
}

// Base of everything attached to a game object. The world calls the lifecycle hooks:
//   Awake      once, when the object is first active in the hierarchy (at once for an active object);
//   OnEnable   each time the component becomes enabled while its object is active in the hierarchy;
//   OnDisable  each time that stops being true, and before destruction;
//   OnDestroy  at destruction, only for components that were awake.
// Components are created by GameObject::AddComponent and destroyed by World::Destroy; never delete one yourself.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const std::string& Name() const;

  // Components that can be switched off (behaviours, colliders, renderers, animators) honour this flag; switching it
  // runs OnEnable / OnDisable as above.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsAwake() const { return awake_; }
  // The concrete class this component was created as (see ComponentClassIdOf).
  ComponentClassId ClassId() const { return classId_; }

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  ComponentClassId classId_ = 0;
  bool enabled_ = true;
  bool awake_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool dying_ = false;         // the destruction is running
  size_t liveIndex_ = 0;       // position in the world's list of live components of its class
  uint64_t attachSerial_ = 0;  // attachment order, which is the order of the components of one object
};

// A component that takes part in the frame: Start before its first Update, Update each frame, LateUpdate after all
// updates, physics contacts, and a press on its object's own collider. See World::Step for the order.
// The world visits in Update and LateUpdate only the behaviours that override them: the base versions tell it that
// there is nothing to call, and the behaviour leaves that pass for good (so an override must not call them).
class Behaviour : public Component {
 public:
  bool HasStarted() const { return started_; }

  // Messages delivered by the physics, input and application layers.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  virtual void OnCollisionExit(Collider& /*other*/) {}
  virtual void OnMouseDown() {}
  virtual void OnApplicationQuit() {}

 protected:
  virtual void Start() {}
  virtual void Update() { overridesUpdate_ = false; }
  virtual void LateUpdate() { overridesLateUpdate_ = false; }

 private:
  friend class World;
  bool started_ = false;
  bool overridesUpdate_ = true;  // until the base Update runs
  bool overridesLateUpdate_ = true;
  // Positions in the world's lists: every behaviour, the ones waiting for Start, and the Update and LateUpdate ones.
  size_t listIndex_ = 0;
  size_t startIndex_ = 0;
  size_t updateIndex_ = 0;
  size_t lateUpdateIndex_ = 0;
};

}  // namespace engine
