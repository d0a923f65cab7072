#pragma once

#include <optional>

#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/core/data_value_savable.hpp"

// The player's money: one whole number, the balance, kept in the preference store under "DataValue MoneyDataKey"
// (0 when absent). Static: every view shares it. The balance is read from the store on first use and reaches the
// store again only through SaveMoneyData.
//
// The balance belongs to one run of the game, that is, to one world: it is read from the store of the world current
// when it is first used, and when that world is gone (a tool or a test starting a new one), the next use reads it
// afresh from the store of the world current then. Within one world, nothing but AddMoney and SubtractMoney changes
// it. Main thread only.
class MoneyHandler {
 public:
  // After money was added, with the amount.
  static inline engine::Event<int> OnValueAdded;
  // After money was subtracted, with the amount.
  static inline engine::Event<int> OnValueSubtracted;
  // After every change, with the new balance.
  static inline engine::Event<int> OnValueChanged;

  // The persisted balance; reading its Value loads it from the store the first time.
  static IntDataValueSavable& MoneyData();

  // Adds `addedValue` (0 accepted), then raises OnValueAdded(addedValue) and OnValueChanged(balance). A negative
  // amount is refused with an "ArgumentOutOfRange_BadAddedValue" exception entry in the log, changing nothing.
  static void AddMoney(int addedValue);
  // Subtracts `subtractValue`, from 0 up to the balance, then raises OnValueSubtracted(subtractValue) and
  // OnValueChanged(balance). A negative amount or one above the balance is refused with an
  // "ArgumentOutOfRange_BadSubtractedValue" exception entry in the log, changing nothing: the balance never goes
  // below 0.
  static void SubtractMoney(int subtractValue);
  // Writes the balance to the preference store (loading it first if nothing has read it, so a stored balance is
  // never replaced by an unread 0). Does not flush the store to disk.
  static void SaveMoneyData();

 private:
  static constexpr const char* kMoneyDataKey = "MoneyDataKey";

  static inline std::optional<IntDataValueSavable> moneyData;
  // A persistent, component-less object placed in the world whose store the balance was read from; it reads empty
  // once that world is gone, which is when the balance must be read again.
  static inline engine::Ref<engine::GameObject> _balanceWorld;
};
