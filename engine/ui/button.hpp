#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {

// A clickable area: its object's rect as drawn (RectTransform::ScreenRect, Transform scale included, so a button
// scaled to 0 cannot be hit). A click is a press and a release of the pointer over the same button, each over the
// topmost button under the pointer at that moment (see UiSystem::DispatchPointer).
class Button final : public Component {
 public:
  // Whether a click raises OnClick; true by default. A non-interactable button still takes the press, so the
  // buttons behind it get nothing.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

  // Raised in the UI pass of the frame of the release, when the button is interactable, enabled on an active object,
  // and every canvas group around it is interactable and blocks raycasts. Handlers may destroy or deactivate
  // anything, this button included.
  Event<>& OnClick() { return onClick_; }
  // Raised in the UI pass of the frame of a press that this button takes, when it would be clicked by a release
  // there (interactable, and so on). Handlers may destroy or deactivate anything, this button included.
  Event<>& OnPress() { return onPress_; }

  // Whether the button keeps the pointer to itself; false by default. A press it takes is consumed
  // (Input::Consume) before OnPress: no other reader (behaviours, scene ray casts, presses on colliders) sees that
  // press, and its release clicks nothing. For controls that must not reach through to the game.
  bool CapturesPointer() const { return capturesPointer_; }
  void SetCapturesPointer(bool captures) { capturesPointer_ = captures; }

  // Fields in level files (see RegisterUiComponents): "interactable".
  template <class B>
  static void Describe(B& b) {
    b.Field("interactable", &Button::interactable_);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  bool capturesPointer_ = false;
  Event<> onClick_;
  Event<> onPress_;
};

}  // namespace engine
