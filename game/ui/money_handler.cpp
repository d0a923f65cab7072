#include "game/ui/money_handler.hpp"

#include <cstdint>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace {
constexpr const char* kArgumentOutOfRange = "ArgumentOutOfRangeException";
}  // namespace

IntDataValueSavable& MoneyHandler::MoneyData() {
  engine::World& world = engine::World::Current();
  // While the marker lives, its world does too, so no newer world can stand at the same address.
  if (!moneyData || !_balanceWorld || &_balanceWorld->world() != &world) {
    engine::GameObject& marker = world.CreateObject("[Money Handler]");
    world.DontDestroyOnLoad(marker);
    _balanceWorld = &marker;
    moneyData.emplace(kMoneyDataKey);
  }
  return *moneyData;
}

void MoneyHandler::AddMoney(int addedValue) {
  IntDataValueSavable& money = MoneyData();
  // A sum past the largest balance would wrap around; it is refused like a negative amount.
  if (addedValue < 0 || int64_t{money.Value()} + addedValue > std::numeric_limits<int32_t>::max()) {
    engine::Log::Exception(kArgumentOutOfRange, "ArgumentOutOfRange_BadAddedValue");
    return;
  }
  money.SetValue(money.Value() + addedValue);
  OnValueAdded.Raise(addedValue);
  OnValueChanged.Raise(money.Value());
}

void MoneyHandler::SubtractMoney(int subtractValue) {
  IntDataValueSavable& money = MoneyData();
  if (subtractValue < 0 || subtractValue > money.Value()) {
    engine::Log::Exception(kArgumentOutOfRange, "ArgumentOutOfRange_BadSubtractedValue");
    return;
  }
  money.SetValue(money.Value() - subtractValue);
  OnValueSubtracted.Raise(subtractValue);
  OnValueChanged.Raise(money.Value());
}

void MoneyHandler::SaveMoneyData() {
  // Save loads a balance nothing has read yet before writing it.
  MoneyData().Save();
}
