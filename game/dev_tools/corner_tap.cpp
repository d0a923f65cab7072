#include "game/dev_tools/corner_tap.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"

namespace DevTools {

void CornerTap::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->OnPress().Subscribe(this, &CornerTap::Toggle);
}

void CornerTap::OnDestroy() {
  // What it hid goes with the scene (the game scene's canvases are rebuilt by the next load).
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->OnPress().Unsubscribe(this, &CornerTap::Toggle);
}

void CornerTap::Toggle() {
  _hiding = !_hiding;
  if (_hiding) {
    HideNewCanvases();
    return;
  }
  for (const engine::Ref<engine::Canvas>& canvas : _hidden)
    if (canvas) canvas->SetEnabled(true);
  _hidden.clear();
}

// A level's mini-game panel or a window that comes up meanwhile stays hidden as well.
void CornerTap::LateUpdate() {
  if (_hiding) HideNewCanvases();
}

void CornerTap::HideNewCanvases() {
  const engine::Canvas* own = gameObject().GetComponentInParent<engine::Canvas>();
  for (engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>()) {
    if (canvas == own || !canvas->Enabled()) continue;
    canvas->SetEnabled(false);
    _hidden.emplace_back(canvas);
  }
}

}  // namespace DevTools
