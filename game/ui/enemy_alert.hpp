#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace Enemy {
class Controller;
}

namespace UI {

// The "!" over the person's head while they check a spoiled object (from noticing it, through the walk and the
// look, until the fright): `_marker`, a UI object of this canvas, is shown `_headHeight` world units above the
// person's feet on screen, bobbing a little, and follows them each frame; it is hidden the rest of the time and
// whenever that point is behind the camera.
//
// Lives on an object whose rect covers its canvas (the marker is placed in canvas units from its top-left corner);
// it finds the level's person by itself. Main thread only.
class EnemyAlert : public engine::Behaviour {
 public:
  // Level-file fields: "_marker" (object path) and "_headHeight" (world units, default 2.3).
  template <class B>
  static void Describe(B& b) {
    b.Field("_marker", &EnemyAlert::_marker);
    b.Field("_headHeight", &EnemyAlert::_headHeight);
  }

 protected:
  // Pins the marker to the top-left corner and hides it (at the start, when every UI object has its rect).
  void Start() override;
  void LateUpdate() override;

 private:
  // Where the marker goes now, in screen pixels; false when it should not be shown.
  bool MarkerPixel(engine::Vec2& pixel);

  engine::Ref<engine::GameObject> _marker;
  float _headHeight = 2.3f;
  engine::Ref<Enemy::Controller> _enemy;
};

}  // namespace UI
