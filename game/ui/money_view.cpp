/*
 * Mirrors the shared balance into a text: Awake copies it once without a pulse, and while the view
 * is enabled OnValueChanged hands each new balance to RefreshMoneyView.
 */
#include "game/ui/money_view.hpp"

#include <string>

#include "engine/tween/tween_manager.hpp"
#include "game/ui/coin_pulse.hpp"
#include "game/ui/money_handler.hpp"

void MoneyView::Awake() {
  _currentMoneyView = MoneyHandler::MoneyData().Value();
  RefreshText();
}

void MoneyView::OnEnable() {
  MoneyHandler::OnValueChanged.Subscribe(this, &MoneyView::RefreshMoneyView);
}

void MoneyView::OnDisable() {
  MoneyHandler::OnValueChanged.Unsubscribe(this, &MoneyView::RefreshMoneyView);
}

void MoneyView::RefreshMoneyView(int value) {
  _currentMoneyView = value;
  // The handle returned is kept so that the next change can pass it back in.
  if (coinIcon) _addCoinSequence = RestartCoinPulse(world().Tweens(), *coinIcon, _addCoinSequence);
  RefreshText();
}

void MoneyView::RefreshText() {
  if (viewMoneyText) viewMoneyText->SetText(std::to_string(_currentMoneyView));
}
