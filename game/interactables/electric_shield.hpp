#pragma once

#include <functional>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "game/interactables/wire.hpp"

namespace Common {

// The chandelier's mini-game panel: it slides into view, its cover slides down to bare the wires, and once every
// wire is cut it waits `_closeDelay` seconds, slides the cover back up, slides away and raises Finished. The panel is
// this component's own object; it moves between two marker nodes set in the level file (see SlidePanel for the
// motion, and why the markers share the panel's parent). The cover moves along its local height: down to −0.5 to
// open, back to 0 to close, 0.5 s each on the default ease.
//
// One game per level: once all wires are cut the panel never arms again. Every chandelier of a level shares the one
// shield and listens to its Finished. Main thread only.
class ElectricShield : public engine::Behaviour {
 public:
  // The panel has closed again after its wires were cut. Raised once per game.
  engine::Event<> Finished;
  // The cover starts to slide down, baring the wires (the panel has arrived), and starts to slide back up.
  engine::Event<> Opening;
  engine::Event<> Closing;

  // Starts the slide to the open marker on the world's task runner and returns; the cover slides down when the
  // panel arrives. Not stopped by deactivating the panel.
  void Open();
  // Slides the cover up, then the panel to the closed marker, then raises Finished; returns at once.
  void Close();

  // Level-file fields: "_wires" (the Common.Wire objects to cut, at least one), "_cover" (the cover plate),
  // "_openDestination" and "_closeDestination" (marker objects), "_openSpeed" and "_closeSpeed" (growth of the
  // slide's share per second, defaults 0.6 and 0.2), "_closeDelay" (seconds from the last cut to closing, default 1).
  template <class B>
  static void Describe(B& b) {
    b.Field("_wires", &ElectricShield::_wires);
    b.Field("_cover", &ElectricShield::_cover);
    b.Field("_openDestination", &ElectricShield::_openDestination);
    b.Field("_closeDestination", &ElectricShield::_closeDestination);
    b.Field("_openSpeed", &ElectricShield::_openSpeed);
    b.Field("_closeSpeed", &ElectricShield::_closeSpeed);
    b.Field("_closeDelay", &ElectricShield::_closeDelay);
  }

 protected:
  // Detects the frame in which the last wire was cut.
  void LateUpdate() override;

 private:
  bool AllWiresCut() const;
  // Tweens the cover's local height to `height`, then runs `done` (at once when there is no cover).
  void MoveCover(float height, std::function<void()> done);

  std::vector<engine::Ref<Wire>> _wires;
  engine::Ref<engine::Transform> _cover;
  bool _allCut = false;
  engine::Ref<engine::Transform> _openDestination;
  engine::Ref<engine::Transform> _closeDestination;
  float _openSpeed = 0.6f;
  float _closeSpeed = 0.2f;
  float _closeDelay = 1;
};

}  // namespace Common
