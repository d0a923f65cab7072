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
// The balance belongs to one run of the game, that is, to the current world: it is read from that world's store on
// first use, and whenever another world has become current since (a tool or a test starting a new one), the next use
// reads it afresh from the new world's store; an unsaved balance of the old world is dropped. Within one world,
// nothing but AddMoney and SubtractMoney changes it. Main thread only.
class MoneyHandler {
 public:
  // After money was added, with the amount.
  static inline engine::Event<int> OnValueAdded;
  // After money was subtracted, with the amount.
  static inline engine::Event<int> OnValueSubtracted;
  // After every change, with the new balance.
  static inline engine::Event<int> OnValueChanged;

  // The persisted balance; reading its Value loads it from the store the first time. The first use in a world also
  // places a component-less object "[Money Handler]" there, kept across scene loads, which marks that world.
  static IntDataValueSavable& MoneyData();

  // Adds `addedValue` (0 accepted), then raises OnValueAdded(addedValue) and OnValueChanged(balance). A negative
  // amount, or one that would take the balance past 2147483647, is refused with an
  // "ArgumentOutOfRange_BadAddedValue" exception entry in the log, changing nothing.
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
  // A persistent, component-less object placed in the world whose store the balance was read from. It tells that
  // world apart from any other, also from a later one at the same address: it reads empty once its world is gone.
  static inline engine::Ref<engine::GameObject> _balanceWorld;
};
