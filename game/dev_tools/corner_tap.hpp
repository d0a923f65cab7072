#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/canvas.hpp"

namespace DevTools {

// A tap on the top-right corner hides every canvas of the game and the level, canvases that appear later included,
// until the next such tap: for clean screenshots and recordings. It lives on a capturing button (engine::Button)
// that covers the corner on its own canvas, which stays: that tap reaches nothing else. That canvas is kept across
// scene loads, so the hiding outlasts a reload: the next scene's canvases start hidden.
class CornerTap final : public engine::Behaviour {
 public:
  // Side of the corner square that takes the tap, in screen pixels.
  static constexpr float kCornerSize = 48;

  bool Hiding() const { return _hiding; }
  void Toggle();

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void HideNewCanvases();

  bool _hiding = false;
  // Switched off by this component, to switch on again; those of a scene that went are dropped.
  std::vector<engine::Ref<engine::Canvas>> _hidden;
};

}  // namespace DevTools
