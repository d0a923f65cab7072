#pragma once

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace Common {

// The mirror's mini-game panel: the dusty glass that slides into view to be rubbed clean and slides away again once
// it is. The panel is this component's own object; it moves between two marker nodes set in the level file, exactly
// as the electric shield does (see SlidePanel), and has no cover. Main thread only.
class DustyMirror : public engine::Behaviour {
 public:
  // The panel has closed again.
  engine::Event<> Finished;
  // The panel starts to open (raised by Open, after the slide has started).
  engine::Event<> Opening;

  // Starts the slide to the open marker on the world's task runner, then raises Opening; returns at once. Not
  // stopped by deactivating the panel.
  void Open();
  // Starts the slide to the closed marker, which raises Finished on arrival; returns at once.
  void Close();

  // Level-file fields: "_openDestination" and "_closeDestination" (marker objects), "_openSpeed" and "_closeSpeed"
  // (growth of the slide's share per second, defaults 0.6 and 0.2).
  template <class B>
  static void Describe(B& b) {
    b.Field("_openDestination", &DustyMirror::_openDestination);
    b.Field("_closeDestination", &DustyMirror::_closeDestination);
    b.Field("_openSpeed", &DustyMirror::_openSpeed);
    b.Field("_closeSpeed", &DustyMirror::_closeSpeed);
  }

 private:
  engine::Ref<engine::Transform> _openDestination;
  engine::Ref<engine::Transform> _closeDestination;
  float _openSpeed = 0.6f;
  float _closeSpeed = 0.2f;
};

}  // namespace Common
