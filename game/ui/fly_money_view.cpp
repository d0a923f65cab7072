/*
 * Turns an addition of money into coins that fly to the counter and raise it as they land.
 * AnimatedFlyCoin takes coins from the pool and splits the amount among them, and their sequences
 * end in Arrive, which adds the shares and hands the coins back after the last landing. The
 * sequences of one addition share a Shower, which keeps its coins, shares and arrival count apart
 * from those of other additions.
 */
#include "game/ui/fly_money_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/publisher/haptics.hpp"
#include "game/ui/coin_pulse.hpp"
#include "game/ui/money_handler.hpp"

namespace {
constexpr float kMinFlyDelay = 0.1f;
constexpr float kMaxFlyDelay = 0.4f;
constexpr float kGrowSeconds = 0.2f;
constexpr float kFlySeconds = 0.6f;
constexpr float kShrinkSeconds = 0.2f;
}  // namespace

// The coins of one addition, in the order they were taken from the pool, with what each carries.
struct FlyMoneyView::Shower {
  // The same index names a coin and its share; shrinks is filled in order of arrival and does not
  // follow that index.
  std::vector<engine::Ref<engine::GameObject>> coins;
  std::vector<int> shares;
  std::vector<engine::TweenHandle> shrinks;
  size_t arrived = 0;
  engine::TweenHandle pulse;
};

void FlyMoneyView::Awake() {
  InitPool();
  if (activateWithWindow && canvasGroupBased) {
    // Subscribed here and released in OnDestroy, not in OnEnable and OnDisable, because the event
    // must still reach the view while its object is inactive: that is how it is shown again.
    canvasGroupBased->OnEnableAll.Subscribe(this, &FlyMoneyView::SetActive);
    gameObject().SetActive(false);
  }
}

void FlyMoneyView::OnEnable() {
  _currentMoneyViewValue = MoneyHandler::MoneyData().Value();
  RefreshMoneyViewText();
  MoneyHandler::OnValueAdded.Subscribe(this, &FlyMoneyView::AnimatedFlyCoin);
}

void FlyMoneyView::OnDisable() {
  MoneyHandler::OnValueAdded.Unsubscribe(this, &FlyMoneyView::AnimatedFlyCoin);
}

void FlyMoneyView::OnDestroy() {
  if (activateWithWindow && canvasGroupBased) canvasGroupBased->OnEnableAll.Unsubscribe(this, &FlyMoneyView::SetActive);
}

void FlyMoneyView::SetActive(bool value) {
  gameObject().SetActive(value);
}

void FlyMoneyView::InitPool() {
  for (int i = 0; i < maxSpawnCoinCount; ++i) SpawnCoin();
}

void FlyMoneyView::SpawnCoin() {
  if (!coinTemplate || !spawnCoinParent) {
    engine::Log::Error("FlyMoneyView " + gameObject().Name() + ": a coin needs coinTemplate and spawnCoinParent", this);
    return;
  }
  auto coin = engine::Instantiate(*coinTemplate, *spawnCoinParent);
  if (!coin) {
    engine::Log::Error(coin.Error().Text(), this);
    return;
  }
  (*coin)->SetActive(false);
  _coins.emplace_back(*coin);
}

engine::GameObject* FlyMoneyView::GetFlyCoin() {
  // If SpawnCoin fails, the pool stays empty, the loop is skipped and the caller gets null.
  if (_coins.empty()) SpawnCoin();
  while (!_coins.empty()) {
    engine::GameObject* coin = _coins.back().Get();
    _coins.pop_back();
    if (coin) return coin;  // a pooled coin destroyed meanwhile is dropped
  }
  return nullptr;
}

void FlyMoneyView::AnimatedFlyCoin(int value) {
  if (value <= 0 || maxSpawnCoinCount <= 0 || !coinEndFlyPoint) return;
  // A double keeps the fraction for the ceil, and the floor of 1 rules out dividing by zero. For
  // 47 at 10 per coin, 4.7 rounds up to 5 coins; four carry 9 and the last carries 47 - 36 = 11.
  // For 1000 the cap of 15 applies: 14 coins carry 66 and the last 76.
  const double perCoin = std::max(1, minAddedMoneyValuePerCoin);
  const int count = std::min(static_cast<int>(std::ceil(value / perCoin)), maxSpawnCoinCount);
  const int share = static_cast<int>(std::floor(static_cast<double>(value) / count));

  auto shower = std::make_shared<Shower>();
  // All coins are gathered before one is moved, so a failure partway can return those already
  // taken without any share having been counted.
  for (int i = 0; i < count; ++i) {
    engine::GameObject* coin = GetFlyCoin();
    if (!coin) {  // no coin can be made: the addition shows when the view next reads the balance
      ReturnToPool(*shower);
      return;
    }
    shower->coins.emplace_back(coin);
    shower->shares.push_back(i == count - 1 ? value - share * (count - 1) : share);
  }

  engine::TweenManager& tweens = world().Tweens();
  engine::Random& random = world().Rng();
  const engine::Vec3 end = coinEndFlyPoint->Position();
  // The view may be destroyed while coins are in the air, so the callback holds a checked
  // reference instead of this. Its copy of the shared pointer keeps the Shower alive until the
  // sequences are done with it.
  const engine::Ref<FlyMoneyView> self(this);
  for (size_t i = 0; i < shower->coins.size(); ++i) {
    engine::GameObject& coin = *shower->coins[i];
    engine::Transform& node = coin.transform();
    const engine::Vec3 from = node.Position();
    coin.SetActive(true);
    // The growth starts from the current scale, and a pooled coin may have kept a partial one from
    // a shrink that was cut short.
    node.SetLocalScale({0, 0, 0});
    const float rx = random.Range(randomSpawnXOffset.first, randomSpawnXOffset.second);
    const float ry = random.Range(randomSpawnYOffset.first, randomSpawnYOffset.second);
    node.SetPosition({from.x + rx, from.y + ry, from.z});
    // Join starts the move together with the growth, so a coin is full size a third of the way
    // through its flight and lands 0.7 to 1.0 s after the addition.
    tweens
        .CreateSequence({.onComplete =
                             [self, shower, i] {
                               if (self) self->Arrive(*shower, i);
                             }})
        .AppendInterval(random.Range(kMinFlyDelay, kMaxFlyDelay))
        .Append(tweens.Scale(node, 1.0f, kGrowSeconds, {.easing = engine::Ease::OutCirc}))
        .Join(tweens.Move(node, end, kFlySeconds, {.easing = engine::Ease::InBack}));
  }
}

void FlyMoneyView::Arrive(Shower& shower, size_t index) {
  // A coin destroyed in flight skips only the shrink; its share and its arrival still count, so
  // the sum comes out right and the shower can finish.
  if (engine::GameObject* coin = shower.coins[index].Get()) {
    const engine::Ref<engine::GameObject> arrived(coin);
    shower.shrinks.push_back(world().Tweens().Scale(coin->transform(), 0.0f, kShrinkSeconds,
                                                    {.easing = engine::Ease::InCirc, .onComplete = [arrived] {
                                                       if (arrived) arrived->SetActive(false);
                                                     }}));
  }
  _currentMoneyViewValue += shower.shares[index];
  RefreshMoneyViewText();
  PulseEndPoint(shower);
  Brimlark::MyVibration::Haptic(MyHapticTypes::LightImpact);
  // Random delays let coins land in any order, so the count, not the index, tells which is last.
  if (++shower.arrived == shower.coins.size()) ReturnToPool(shower);
}

void FlyMoneyView::ReturnToPool(Shower& shower) {
  // A shrink still running would otherwise go on scaling, and then deactivate, a coin already flying again.
  for (engine::TweenHandle shrink : shower.shrinks) shrink.Kill();
  for (const engine::Ref<engine::GameObject>& coin : shower.coins) {
    if (!coin) continue;
    coin->SetActive(false);
    // The local origin is where the coin's next flight starts, before the random scatter.
    coin->transform().SetLocalPosition({0, 0, 0});
    _coins.push_back(coin);
  }
}

void FlyMoneyView::PulseEndPoint(Shower& shower) {
  // The new handle is stored so that the shower's next arrival can stop this pulse.
  if (coinEndFlyPoint) shower.pulse = RestartCoinPulse(world().Tweens(), *coinEndFlyPoint, shower.pulse);
}

void FlyMoneyView::RefreshMoneyViewText() {
  if (viewMoneyText) viewMoneyText->SetText(std::to_string(_currentMoneyViewValue));
}
