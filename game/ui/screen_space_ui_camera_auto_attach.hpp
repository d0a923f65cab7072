#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"

// Gives the canvas on its object the scene's main camera as its render camera, once, at the end of the first frame,
// when the level's camera exists. A later change of main camera is not followed.
class ScreenSpaceUICameraAutoAttach : public engine::Behaviour {
 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Canvas> _canvas;
  bool _set = false;
};
