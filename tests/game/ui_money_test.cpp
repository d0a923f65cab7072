/*
 * Tests the money balance with its events and storage, then the two counters that display it.
 * Changes go through MoneyHandler's static functions, whose events are journaled by one fixture
 * and answered by the views in the other. The balance is read from the current world's preference
 * store when first needed, so tests write the stored value before anything asks for it, and the
 * store changes only on SaveMoneyData(). One counter follows each change at once, while the other
 * releases pooled coins and counts up as they arrive.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/ui/text.hpp"
#include "game/game_layers.hpp"
#include "game/publisher/haptics.hpp"
#include "game/ui/canvas_group_based.hpp"
#include "game/ui/money_handler.hpp"
#include "game/ui/money_view.hpp"
#include "tests/game/ui_test_world.hpp"

namespace ui_test {
namespace {

// Has to match the key MoneyHandler reads, because the tests put balances straight into the store
// under it.
constexpr const char* kMoneyKey = "DataValue MoneyDataKey";
// Both the number of coins made at creation and the number a shower of 1000 uses.
constexpr int kPoolSize = 15;
// Lies well outside the area where coins start, x within 100 of 0 and y within 100 of 40, so a
// coin that has not flown cannot be taken for one that has arrived.
const engine::Vec3 kEndPoint{300, -500, 0};

// Both counters, the coin shower's parent and end point, and a window for a coin view that follows one.
Json MoneyInterface(bool flyWithWindow = false) {
  return Node(
      "UI", Json::array(),
      {{"children",
        {Node("Money",
              {Component("Text"),
               Component("MoneyView", {{"viewMoneyText", "UI/Money"}, {"coinIcon", "UI/Money/Icon"}})},
              {{"children", {Node("Icon")}}}),
         Node("Window", {Component("CanvasGroup"), Component("UI.CanvasGroupBased", {{"canvasGroup", "UI/Window"}})}),
         Node("Coins"), Node("End", Json::array(), {{"position", {kEndPoint.x, kEndPoint.y, kEndPoint.z}}}),
         Node("Fly", {Component("Text"), Component("FlyMoneyView", {{"viewMoneyText", "UI/Fly"},
                                                                    {"coinEndFlyPoint", "UI/End"},
                                                                    {"coinTemplate", "ui/coin.json"},
                                                                    {"spawnCoinParent", "UI/Coins"},
                                                                    {"activateWithWindow", flyWithWindow},
                                                                    {"canvasGroupBased", "UI/Window"}})})}}});
}

// Joining the entries lets one string comparison check their texts, their number and their order
// together.
std::string MoneyEvents(std::vector<std::string>& journal) {
  std::string all;
  for (const std::string& entry : journal) all += entry + ";";
  return all;
}

class MoneyHandlerTest : public UiTest {
 protected:
  MoneyHandlerTest() {
    MoneyHandler::OnValueAdded.Subscribe(this, &MoneyHandlerTest::Added);
    MoneyHandler::OnValueSubtracted.Subscribe(this, &MoneyHandlerTest::Subtracted);
    MoneyHandler::OnValueChanged.Subscribe(this, &MoneyHandlerTest::Changed);
  }
  // The events are static and outlive the fixture, so each subscription must be removed with the
  // same object and method. One left behind would call into a destroyed fixture when a later test
  // changes the balance.
  ~MoneyHandlerTest() override {
    MoneyHandler::OnValueAdded.Unsubscribe(this, &MoneyHandlerTest::Added);
    MoneyHandler::OnValueSubtracted.Unsubscribe(this, &MoneyHandlerTest::Subtracted);
    MoneyHandler::OnValueChanged.Unsubscribe(this, &MoneyHandlerTest::Changed);
  }

  void Added(int value) { journal.push_back("added " + std::to_string(value)); }
  void Subtracted(int value) { journal.push_back("subtracted " + std::to_string(value)); }
  void Changed(int value) { journal.push_back("changed " + std::to_string(value)); }

  std::vector<std::string> journal;
};

TEST_F(MoneyHandlerTest, AddingRaisesAddedThenChangedWithTheStoredBalanceUnderneath) {
  world.Prefs().SetInt(kMoneyKey, 40);

  MoneyHandler::AddMoney(25);
  MoneyHandler::AddMoney(0);

  // Changed carries the new total, 40 + 25 = 65, not the difference. Adding zero is accepted and
  // raises both events too.
  EXPECT_EQ(MoneyEvents(journal), "added 25;changed 65;added 0;changed 65;");
  EXPECT_EQ(MoneyHandler::MoneyData().Value(), 65);
  EXPECT_EQ(world.Prefs().GetInt(kMoneyKey), 40) << "nothing is saved until SaveMoneyData";
}

TEST_F(MoneyHandlerTest, RefusedAmountsAreLoggedAndChangeNothing) {
  world.Prefs().SetInt(kMoneyKey, 10);
  struct Case {
    void (*operation)(int);
    int amount;
    const char* error;
  };
  // The balance is 10, so adding 2147483647 would go past the range of int, and subtracting 11
  // would take one more than there is. Both are refused just like negative amounts.
  const Case cases[] = {
      {&MoneyHandler::AddMoney, -1, "ArgumentOutOfRangeException: ArgumentOutOfRange_BadAddedValue"},
      {&MoneyHandler::AddMoney, 2147483647, "ArgumentOutOfRangeException: ArgumentOutOfRange_BadAddedValue"},
      {&MoneyHandler::SubtractMoney, -1, "ArgumentOutOfRangeException: ArgumentOutOfRange_BadSubtractedValue"},
      {&MoneyHandler::SubtractMoney, 11, "ArgumentOutOfRangeException: ArgumentOutOfRange_BadSubtractedValue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // A new capture for each case keeps the compared list down to that case's own error. The
    // refusal is logged and does not reach the caller as an exception.
    engine::LogCapture capture;
    c.operation(c.amount);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Exception), std::vector<std::string>{c.error});
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 10);
  }
  EXPECT_TRUE(journal.empty());
}

TEST_F(MoneyHandlerTest, SubtractingDownToZeroRaisesSubtractedThenChanged) {
  world.Prefs().SetInt(kMoneyKey, 10);

  MoneyHandler::SubtractMoney(4);
  // Takes exactly what is left, 6 of 6. An amount equal to the balance is allowed, and only a
  // larger one is refused.
  MoneyHandler::SubtractMoney(6);

  EXPECT_EQ(MoneyEvents(journal), "subtracted 4;changed 6;subtracted 6;changed 0;");
}

TEST_F(MoneyHandlerTest, SavingBeforeAnythingReadTheBalanceKeepsTheStoredOne) {
  world.Prefs().SetInt(kMoneyKey, 40);

  // The handler has not read the balance yet, so a save that wrote its unread value would replace
  // the stored 40.
  MoneyHandler::SaveMoneyData();
  EXPECT_EQ(world.Prefs().GetInt(kMoneyKey), 40);

  MoneyHandler::AddMoney(2);
  MoneyHandler::SaveMoneyData();
  EXPECT_EQ(world.Prefs().GetInt(kMoneyKey), 42);
}

TEST_F(MoneyHandlerTest, EachWorldReadsTheBalanceFromItsOwnStore) {
  MoneyHandler::AddMoney(25);
  {
    // While this second world exists the handler works on its store. When the scope ends it
    // returns to the fixture's world, where the 25 was never saved and the balance is read anew as
    // 0.
    engine::SteppingWorld other;
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 0) << "a fresh install";
    MoneyHandler::AddMoney(7);
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 7);
  }
  EXPECT_EQ(MoneyHandler::MoneyData().Value(), 0) << "the unsaved 25 went with the switch of worlds";
}

TEST_F(UiTest, SavedBalanceShowsAgainAfterARestart) {
  const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "spook_ui_money_prefs.json";
  // A file left by an interrupted run would otherwise supply a balance of its own.
  std::filesystem::remove(prefs);
  {
    engine::SteppingWorld firstRun({.assetRoot = DataRoot(), .prefsPath = prefs});
    MoneyHandler::AddMoney(30);
    MoneyHandler::SaveMoneyData();
    firstRun.Quit();  // an orderly quit writes the store to disk
  }
  engine::SteppingWorld secondRun({.assetRoot = DataRoot(), .prefsPath = prefs});
  // This world is made by hand and not by the fixture, so its layers are defined here before the
  // template is placed.
  DefineGameLayers(secondRun.Layers());
  engine::GameObject& built = game_test::PlaceTemplate(secondRun, {{"root", MoneyInterface()}}, "ui.json");

  EXPECT_EQ(built.transform().Find("Money")->gameObject().GetComponent<engine::Text>()->GetText(), "30");
  EXPECT_EQ(built.transform().Find("Fly")->gameObject().GetComponent<engine::Text>()->GetText(), "30");
  std::filesystem::remove(prefs);
}

class MoneyViewsTest : public UiTest {
 protected:
  // Writes the balance before building, because the counters read it at creation. It also sets
  // root, which the helpers below dereference, so a test has to call it before using them.
  engine::GameObject& BuildInterface(int storedBalance, bool flyWithWindow = false) {
    world.Prefs().SetInt(kMoneyKey, storedBalance);
    root = &Build(MoneyInterface(flyWithWindow));
    return *root;
  }

  int Shown(const std::string& counter) { return std::stoi(Get<engine::Text>(*root, counter).GetText()); }
  float IconScale() { return Object(*root, "Money/Icon").transform().LocalScale().x; }
  // Lists the pool's coins, active or not, in child order. FlyShower() and the tests rely on that
  // order to tell which coins flew.
  std::vector<engine::GameObject*> Coins() {
    std::vector<engine::GameObject*> coins;
    for (engine::Transform* coin : Object(*root, "Coins").transform().Children()) coins.push_back(&coin->gameObject());
    return coins;
  }
  int ActiveCoins() {
    int active = 0;
    for (engine::GameObject* coin : Coins()) active += coin->ActiveSelf() ? 1 : 0;
    return active;
  }
  static bool AtEndPoint(const engine::GameObject& coin) {
    return glm::distance(coin.transform().Position(), kEndPoint) < 1e-3f;
  }

  // Steps until every coin of the shower just started (`coinCount` coins) has flown and gone back to the pool. Each
  // frame in which coins arrive must raise the fly counter by exactly their shares: `share` each, but `lastShare` for
  // the coin taken from the pool last, which is the oldest of them (the pool hands out its newest coin first). A coin
  // arrives when it reaches the end point, or, for the last to arrive, when the shower ends and sends every coin
  // back at once. Returns the number of frames in which coins arrived.
  int FlyShower(int coinCount, int share, int lastShare) {
    const std::vector<engine::GameObject*> all = Coins();
    // Newest coins are handed out first, so a shower that finds enough in the pool uses the last
    // coinCount children. Index 0 of this list is then the oldest of them, the one carrying
    // lastShare.
    const std::vector<engine::GameObject*> coins(all.end() - coinCount, all.end());
    for (const engine::GameObject* coin : coins) EXPECT_TRUE(coin->ActiveSelf());
    std::vector<bool> arrived(coins.size(), false);
    int arrivalFrames = 0;
    int counter = Shown("Fly");
    // All 90 frames run even after the last arrival, so a counter that moved again later would be
    // caught against an expected 0.
    for (int frame = 0; frame < 90; ++frame) {
      world.StepFrame();
      int expected = 0;
      for (size_t i = 0; i < coins.size(); ++i) {
        // A coin that has arrived still meets the condition in later frames, so the arrived flag
        // is what makes its share count only once.
        if (arrived[i] || !(AtEndPoint(*coins[i]) || !coins[i]->ActiveSelf())) continue;
        arrived[i] = true;
        expected += i == 0 ? lastShare : share;
      }
      EXPECT_EQ(Shown("Fly") - counter, expected) << "frame " << frame;
      counter = Shown("Fly");
      // Several coins landing in one frame count as a single arrival frame, which is what the
      // haptic check compares with.
      arrivalFrames += expected > 0 ? 1 : 0;
    }
    EXPECT_EQ(std::count(arrived.begin(), arrived.end(), true), coinCount);
    return arrivalFrames;
  }

  engine::GameObject* root = nullptr;
};

TEST_F(MoneyViewsTest, CountersShowTheStoredBalanceAtCreation) {
  BuildInterface(40);

  EXPECT_EQ(Shown("Money"), 40);
  EXPECT_EQ(Shown("Fly"), 40);
  EXPECT_EQ(ActiveCoins(), 0);
  EXPECT_EQ(Coins().size(), static_cast<size_t>(kPoolSize));
}

TEST_F(MoneyViewsTest, MoneyViewShowsEveryChangeAndPulsesItsIconEvenForZero) {
  BuildInterface(40);

  // The second pass adds nothing, so the text stays at 45 and only the pulse shows that the event
  // was answered.
  for (int added : {5, 0}) {
    SCOPED_TRACE(added);
    MoneyHandler::AddMoney(added);
    EXPECT_EQ(Shown("Money"), 45);
    world.StepSeconds(0.1);
    EXPECT_NEAR(IconScale(), 1.15f, 0.01f);
    // By 0.42 seconds after the change the pulse is over, so the next pass starts from a scale of
    // 1.
    world.StepSeconds(0.32);
    EXPECT_FLOAT_EQ(IconScale(), 1);
  }
}

TEST_F(MoneyViewsTest, TwentyFiveFliesThreeCoinsCarryingEightEightAndNine) {
  BuildInterface(100);
  Brimlark::VibrationHandler::Instance();  // in play since the first tap; created now it would start a frame late
  world.StepFrame();

  MoneyHandler::AddMoney(25);
  EXPECT_EQ(ActiveCoins(), 3);
  EXPECT_EQ(Shown("Fly"), 100) << "the coins count it up";

  // The shares come from whole division: 25 / 3 = 8 for two of the coins, and the last one takes
  // 25 - 2 * 8 = 9.
  const int arrivalFrames = FlyShower(3, 8, 9);

  EXPECT_EQ(Shown("Fly"), 125);
  EXPECT_EQ(ActiveCoins(), 0);
  EXPECT_EQ(Coins().size(), static_cast<size_t>(kPoolSize)) << "the pool was enough";
  EXPECT_EQ(world.HapticDevice().Played().size(), static_cast<size_t>(arrivalFrames))
      << "one light pulse per frame with arrivals";
  const std::vector<engine::GameObject*> coins = Coins();
  for (size_t i = 0; i < coins.size(); ++i) {
    // With 15 coins in the pool these are indices 12 to 14, the newest three.
    const bool flown = i >= coins.size() - 3;
    EXPECT_EQ(coins[i]->transform().LocalPosition(), (flown ? engine::Vec3{0, 0, 0} : engine::Vec3{0, 40, 0}))
        << "flown coins rest at the parent's origin, the others where the template placed them";
  }
}

TEST_F(MoneyViewsTest, ThousandFliesFifteenCoinsTheLastCarryingTheRest) {
  BuildInterface(0);

  MoneyHandler::AddMoney(1000);
  EXPECT_EQ(ActiveCoins(), kPoolSize);
  // 1000 / 15 = 66 in whole numbers, fourteen coins carry 14 * 66 = 924, and the last takes the
  // remaining 76.
  FlyShower(kPoolSize, 66, 76);

  EXPECT_EQ(Shown("Fly"), 1000);
  EXPECT_EQ(Coins().size(), static_cast<size_t>(kPoolSize));
}

TEST_F(MoneyViewsTest, SmallAmountsFlyOneCoinAndZeroFliesNone) {
  BuildInterface(0);

  MoneyHandler::AddMoney(0);
  EXPECT_EQ(ActiveCoins(), 0);

  MoneyHandler::AddMoney(5);
  EXPECT_EQ(ActiveCoins(), 1);
  // A single coin is also the last one, so it carries the whole amount and both shares are 5.
  FlyShower(1, 5, 5);
  EXPECT_EQ(Shown("Fly"), 5);
}

TEST_F(MoneyViewsTest, CoinsStartScatteredAroundWhereThePoolPlacedThem) {
  BuildInterface(0);

  MoneyHandler::AddMoney(1000);

  // No frame has been stepped, so these are the starting places before any flight. The scale of
  // zero means the coins have yet to grow.
  for (engine::GameObject* coin : Coins()) {
    const engine::Vec3 start = coin->transform().Position();
    EXPECT_LE(std::abs(start.x), 100);
    EXPECT_LE(std::abs(start.y - 40), 100) << "new coins start from the template's place under the parent";
    EXPECT_EQ(coin->transform().LocalScale(), (engine::Vec3{0, 0, 0}));
  }
}

TEST_F(MoneyViewsTest, OverlappingShowersGrowThePoolWhichThenSuffices) {
  BuildInterface(0);

  // The first shower takes all 15 coins and the second finds none free, so 15 more are made. Once
  // all 30 are back, the same two showers must manage without new ones.
  MoneyHandler::AddMoney(1000);
  MoneyHandler::AddMoney(1000);
  EXPECT_EQ(ActiveCoins(), 2 * kPoolSize);
  world.StepSeconds(2);
  EXPECT_EQ(Shown("Fly"), 2000);
  EXPECT_EQ(ActiveCoins(), 0);

  MoneyHandler::AddMoney(1000);
  MoneyHandler::AddMoney(1000);
  EXPECT_EQ(Coins().size(), static_cast<size_t>(2 * kPoolSize));
  world.StepSeconds(2);
  EXPECT_EQ(Shown("Fly"), 4000);
}

TEST_F(MoneyViewsTest, CoinViewFollowingAWindowIgnoresMoneyWhileHiddenAndRereadsTheBalanceWhenShown) {
  BuildInterface(10, /*flyWithWindow=*/true);
  auto& window = Get<UI::CanvasGroupBased>(*root, "Window");
  engine::GameObject& fly = Object(*root, "Fly");
  EXPECT_FALSE(fly.ActiveSelf()) << "hidden until its window shows";

  MoneyHandler::AddMoney(50);
  EXPECT_EQ(ActiveCoins(), 0);

  window.Enable(true, 0, 0);
  EXPECT_TRUE(fly.ActiveSelf());
  // The hidden counter released no coins for the 50, so 10 + 50 = 60 can only come from reading
  // the balance again when the window shows.
  EXPECT_EQ(Shown("Fly"), 60);

  window.Enable(false, 0, 0);
  EXPECT_FALSE(fly.ActiveSelf());
}

}  // namespace
}  // namespace ui_test
