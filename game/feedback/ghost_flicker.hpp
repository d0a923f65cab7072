#pragma once

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/render/renderer.hpp"

namespace Player {
class Controller;
}

namespace Feedback {

// Shows at once that the ghost is doomed. While the level's ghost is exposed in the air (it dies when it next comes
// down, Player::Controller::IsExposedInAir), every renderer on it flickers between its own colour and `_tint`,
// `_rate` times a second, starting red (each part keeps its own opacity); when that ends (the ghost dies) each gets its
// colour back. The tint goes on each renderer's own material copy, so nothing else that shares the ghost's materials
// turns red.
//
// One per game scene; it finds the level's ghost by itself. Main thread only.
class GhostFlicker : public engine::Behaviour {
 public:
  // Whether the ghost is drawn tinted now.
  bool IsRed() const { return _red; }

  // Level-file fields: "_tint" (colour, red by default) and "_rate" (flickers per second, default 6).
  template <class B>
  static void Describe(B& b) {
    b.Field("_tint", &GhostFlicker::_tint);
    b.Field("_rate", &GhostFlicker::_rate);
  }

 protected:
  void LateUpdate() override;

 private:
  struct Painted {
    engine::Ref<engine::Renderer> renderer;
    engine::Color color;
  };

  void Begin();
  void Paint(bool red);
  void End();

  engine::Color _tint{1, 0.15f, 0.15f, 1};
  float _rate = 6;
  engine::Ref<Player::Controller> _ghost;
  std::vector<Painted> _painted;
  bool _flickering = false;
  bool _red = false;
  double _startTime = 0;
};

}  // namespace Feedback
