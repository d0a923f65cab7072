#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_handle.hpp"
#include "engine/ui/text.hpp"

// A money counter: shows the balance and pulses its coin icon whenever the balance changes (while enabled).
class MoneyView : public engine::Behaviour {
 public:
  // Shows `value`, restarting the icon's pulse: scale 1, up to 1.15 over 0.1 s (out-quint), back to 1 over 0.3 s.
  void RefreshMoneyView(int value);
  // The shown balance in decimal digits.
  void RefreshText();

  // Level-file fields: "viewMoneyText" (Text), "coinIcon" (an object).
  template <class B>
  static void Describe(B& b) {
    b.Field("viewMoneyText", &MoneyView::viewMoneyText);
    b.Field("coinIcon", &MoneyView::coinIcon);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Text> viewMoneyText;
  engine::Ref<engine::Transform> coinIcon;
  int _currentMoneyView = 0;
  engine::TweenHandle _addCoinSequence;
};
