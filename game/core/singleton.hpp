#pragma once

#include <typeinfo>

#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace Common {

// Base of gameplay components that exist once per scene (Utils, CameraMovement, Managers::LevelManager). The first
// component to register keeps the role; a second one destroys its own object. Once any T has been destroyed or the
// application quits, Instance stops searching the scene and answers only what a creation step registered.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  // The registered instance; when none is registered (and T is not shutting down), every active T in the loaded
  // scenes is offered the role in the order found. May be null.
  static T* Instance() {
    if (!_shuttingDown && !_instance) {
      for (T* candidate : engine::World::Current().FindObjectsOfType<T>()) candidate->Init();
    }
    return _instance.Get();
  }

  // A new object named after T ("Common.Utils": its name in scene files, or the C++ name when T is not registered)
  // with a T on it. Nothing in the game needs it; tools do.
  static T* CreateNew() {
    engine::GameObject& object =
        engine::World::Current().CreateObject(engine::TypeRegistry::Global().DisplayName(typeid(T)));
    return &object.AddComponent<T>();
  }

 protected:
  // Creation step.
  void Awake() override { Init(); }
  // Application-quit step.
  void OnApplicationQuit() override { _shuttingDown = true; }
  // Destruction step.
  void OnDestroy() override {
    _shuttingDown = true;
    if (_instance && _instance.Get() == gameObject().template GetComponent<T>()) _instance = nullptr;
  }

  void Init() {
    if (!_instance) {
      _instance = gameObject().template GetComponent<T>();
    } else if (_instance.Get() != static_cast<T*>(this)) {
      world().Destroy(gameObject());
    }
  }

 private:
  static inline engine::Ref<T> _instance;
  static inline bool _shuttingDown = false;
};

}  // namespace Common

// Base of the publisher's scene singletons (rate-us, policies): a second component only warns and stays unregistered.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  static bool IsInitialized() { return static_cast<bool>(_instance); }
  static T* Instance() {
    if (!IsInitialized()) _instance = engine::World::Current().FindObjectOfType<T>();
    return _instance.Get();
  }

 protected:
  void Awake() override {
    if (IsInitialized() && Instance() != static_cast<T*>(this)) {
      engine::Log::Warning("[Singleton] Trying to instantiate a second instance of a singleton class.");
      return;
    }
    _instance = static_cast<T*>(this);
  }
  void OnDestroy() override {
    if (Instance() == static_cast<T*>(this)) _instance = nullptr;
  }

 private:
  static inline engine::Ref<T> _instance;
};
