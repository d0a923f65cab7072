#pragma once

#include "engine/core/world.hpp"

namespace UI {

// Reloads the active scene, replacing it, when a control of the scene calls Restart (no game component does).
class RestartLevelBtn : public engine::Behaviour {
 public:
  // Asks for the active scene by its name; the reload takes effect at the start of the next frame. Does nothing
  // before any scene has been loaded.
  void Restart();

  // Callable by name: "Restart".
  template <class B>
  static void Describe(B& b) {
    b.Method("Restart", &RestartLevelBtn::Restart);
  }
};

}  // namespace UI
