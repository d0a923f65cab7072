#include "engine/ui/canvas_group.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {
namespace {

UiGroupState Combined(const UiGroupState& state, const CanvasGroup& group) {
  return {state.alpha * group.Alpha(), state.interactable && group.Interactable(),
          state.blocksRaycasts && group.BlocksRaycasts()};
}

}  // namespace

UiGroupState UiGroupState::Within(const CanvasGroup& inner) const {
  return Combined(inner.IgnoreParentGroups() ? UiGroupState{} : *this, inner);
}

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

UiGroupState CanvasGroup::StateOf(const GameObject& object) {
  // Upwards, stopping after the first group that ignores its parents; combining is commutative, so going up gives
  // what going down would.
  UiGroupState state;
  for (const Transform* t = &object.transform(); t; t = t->Parent()) {
    const RectTransform* rect = t->gameObject().GetComponent<RectTransform>();
    if (!rect) continue;
    if (const CanvasGroup* group = rect->group_) {
      state = Combined(state, *group);
      if (group->IgnoreParentGroups()) break;
    }
    if (rect->canvas_) break;
  }
  return state;
}

float CanvasGroup::EffectiveAlpha() const {
  return StateOf(gameObject()).alpha;
}

void CanvasGroup::Awake() {
  SetAlpha(alpha_);  // a level file sets the field directly
}

void CanvasGroup::OnEnable() {
  world().Ui().Register(*this);
}

void CanvasGroup::OnDisable() {
  world().Ui().Unregister(*this);
}

}  // namespace engine
