#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/template.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/canvas_group_based.hpp"

// A money counter to which a shower of coins flies whenever money is added (while enabled): each arriving coin adds
// its share to the number shown, so the counter counts up to the new balance.
//
// One shower per addition: ceil(amount ÷ minAddedMoneyValuePerCoin) coins, at most maxSpawnCoinCount. Every coin
// carries floor(amount ÷ coins) but the last of the shower, which carries the rest. Each coin starts where the pool
// keeps it (the parent's origin; the template's place under the parent for a coin that has not flown yet) scattered
// by randomSpawnXOffset / randomSpawnYOffset, waits 0.1 … 0.4 s (drawn from the world's random numbers), grows in
// over 0.2 s (out-circ) while flying to where coinEndFlyPoint is at the addition over 0.6 s (in-back), and on arrival
// shrinks out over 0.2 s (in-circ), adds its share, pulses the end point and requests a light haptic. When the last
// coin of a shower has arrived, every coin of it is deactivated at once and goes back to the pool. Showers may
// overlap, each with its own coins and end-point pulse. Coins are pooled: maxSpawnCoinCount are made at creation and
// more only when the pool runs dry; those join the pool when their shower ends.
//
// With activateWithWindow, the view's object is shown and hidden with canvasGroupBased (through its OnEnableAll):
// it starts hidden, and money added while it is hidden flies no coins; showing it reads the balance afresh.
class FlyMoneyView : public engine::Behaviour {
 public:
  // Activates or deactivates the view's own object.
  void SetActive(bool value);
  // Makes maxSpawnCoinCount coins for the pool.
  void InitPool();
  // Makes one coin from coinTemplate under spawnCoinParent (at the template's own placement there), inactive, and
  // puts it in the pool.
  void SpawnCoin();
  // Takes a coin from the pool, making one first when the pool is empty.
  engine::GameObject* GetFlyCoin();
  // One shower for an addition of `value` (see above); 0 flies nothing.
  void AnimatedFlyCoin(int value);
  // The counted-up balance in decimal digits.
  void RefreshMoneyViewText();

  // Level-file fields: "viewMoneyText" (Text), "coinEndFlyPoint", "spawnCoinParent" (objects), "coinTemplate" (a
  // template file: one coin image), "activateWithWindow" (bool), "canvasGroupBased" (the window followed),
  // "maxSpawnCoinCount" (15), "minAddedMoneyValuePerCoin" (10), "randomSpawnXOffset" and "randomSpawnYOffset"
  // (ranges in canvas units, [-100, 100]).
  template <class B>
  static void Describe(B& b) {
    b.Field("viewMoneyText", &FlyMoneyView::viewMoneyText);
    b.Field("coinEndFlyPoint", &FlyMoneyView::coinEndFlyPoint);
    b.Field("coinTemplate", &FlyMoneyView::coinTemplate);
    b.Field("spawnCoinParent", &FlyMoneyView::spawnCoinParent);
    b.Field("activateWithWindow", &FlyMoneyView::activateWithWindow);
    b.Field("canvasGroupBased", &FlyMoneyView::canvasGroupBased);
    b.Field("maxSpawnCoinCount", &FlyMoneyView::maxSpawnCoinCount);
    b.Field("minAddedMoneyValuePerCoin", &FlyMoneyView::minAddedMoneyValuePerCoin);
    b.Field("randomSpawnXOffset", &FlyMoneyView::randomSpawnXOffset);
    b.Field("randomSpawnYOffset", &FlyMoneyView::randomSpawnYOffset);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Shower;

  // A coin of `shower` reached the end point.
  void Arrive(Shower& shower, size_t index);
  // Every coin of a shower whose last coin has arrived goes back to the pool.
  void ReturnToPool(Shower& shower);
  void PulseEndPoint(Shower& shower);

  engine::Ref<engine::Text> viewMoneyText;
  engine::Ref<engine::Transform> coinEndFlyPoint;
  engine::TemplateRef coinTemplate;
  engine::Ref<engine::Transform> spawnCoinParent;
  bool activateWithWindow = false;
  engine::Ref<UI::CanvasGroupBased> canvasGroupBased;
  int maxSpawnCoinCount = 15;
  int minAddedMoneyValuePerCoin = 10;
  std::pair<float, float> randomSpawnXOffset{-100.0f, 100.0f};
  std::pair<float, float> randomSpawnYOffset{-100.0f, 100.0f};
  // The pool of idle coins; the top is the back.
  std::vector<engine::Ref<engine::GameObject>> _coins;
  int _currentMoneyViewValue = 0;
};
