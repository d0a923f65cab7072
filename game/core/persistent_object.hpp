#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

// Keeps its object alive across scene loads.
class PersistentObject : public engine::Behaviour {
 protected:
  void Awake() override { world().DontDestroyOnLoad(gameObject()); }
};

namespace Brimlark::Scripts {

// Like PersistentObject, but only the first one ever lives: a copy brought back by reloading its scene destroys
// itself.
class PersistentOnce : public engine::Behaviour {
 protected:
  void Awake() override {
    if (_instance) {
      world().Destroy(gameObject());
      return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
  }

 private:
  static inline engine::Ref<PersistentOnce> _instance;
};

}  // namespace Brimlark::Scripts
