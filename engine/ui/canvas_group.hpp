#pragma once

#include "engine/core/component.hpp"

namespace engine {

class CanvasGroup;
class GameObject;

// What the canvas groups around a UI object allow it: the product of their alphas, and their input flags ANDed.
struct UiGroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  // This state with `inner`'s settings applied below it.
  UiGroupState Within(const CanvasGroup& inner) const;
};

// Fades and switches the input of everything in its object's subtree at once, as a window does. Groups nest: an
// element's alpha is the product of the alphas of the enabled groups on its object and its ancestors up to its
// canvas, and it takes input only when every one of them is interactable and blocks raycasts (see Button). A group
// that ignores parent groups starts afresh: the groups above it have no say below it.
//
// A group takes part while it is enabled on an active object; a disabled one allows everything.
class CanvasGroup final : public Component {
 public:
  // Within [0, 1] (values outside are clamped); 1 by default. Multiplies the colour alpha of every image and text
  // below; 0 hides them without changing their layout or input.
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  // Whether the buttons below accept clicks; true by default. A non-interactable group still catches the pointer
  // when it blocks raycasts, so that nothing behind it is clicked either.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // Whether the buttons below can be hit by the pointer at all; true by default. When false the pointer passes
  // through them to whatever lies behind.
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  // False by default.
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

  // The combined state of the groups on `object` and its ancestors, up to and including its canvas's object.
  static UiGroupState StateOf(const GameObject& object);
  // StateOf(gameObject()).alpha: the alpha this group's subtree is drawn with.
  float EffectiveAlpha() const;

  // Fields in level files (see RegisterUiComponents): "alpha", "interactable", "blocksRaycasts" and
  // "ignoreParentGroups", as the setters above.
  template <class B>
  static void Describe(B& b) {
    b.Field("alpha", &CanvasGroup::alpha_);
    b.Field("interactable", &CanvasGroup::interactable_);
    b.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
    b.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
