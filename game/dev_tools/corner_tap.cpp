#include "game/dev_tools/corner_tap.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"

namespace DevTools {

void CornerTap::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->OnPress().Subscribe(this, &CornerTap::Toggle);
}

void CornerTap::OnDestroy() {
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
  std::erase_if(_hidden, [](const engine::Ref<engine::Canvas>& canvas) { return !canvas; });
  const engine::Canvas* own = gameObject().GetComponentInParent<engine::Canvas>();
  for (engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>()) {
    if (canvas == own || !canvas->Enabled()) continue;
    canvas->SetEnabled(false);
    // A canvas the game switched on again while hidden is listed once.
    if (std::find(_hidden.begin(), _hidden.end(), canvas) == _hidden.end()) _hidden.emplace_back(canvas);
  }
}

}  // namespace DevTools
