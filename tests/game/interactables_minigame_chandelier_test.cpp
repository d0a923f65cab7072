/*
 * Plays the chandelier mini-game in the full house, from the tap that possesses a chandelier to
 * the enemy's visit that leaves the Parlour dark. Possess brings the ghost inside and pauses the
 * level, CutAllWires then works the electric shield, and the shield's Finished event breaks both
 * chandeliers and releases the ghost. Most of this takes simulated time, so the tests wait for
 * conditions with StepUntil before they check results. The last test needs no house and checks
 * what a badly placed chandelier logs.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/interactables/electric_shield.hpp"
#include "tests/game/interactables_minigame_house.hpp"

namespace minigame_test {
namespace {

class ChandelierTest : public HouseTest {
 protected:
  Common::ElectricShield& Shield() { return Get<Common::ElectricShield>("Camera/Panels/Shield"); }
  float CoverHeight() { return Object("Camera/Panels/Shield/Cover").transform().LocalPosition().y; }

  // Cuts the three wires, one touch each, once the cover has bared them.
  void CutAllWires() {
    // The cover must stop at exactly -0.5 before the wires are touched. A failed ASSERT here
    // leaves only this helper, so the calling test still runs on.
    ASSERT_TRUE(world.StepUntil([this] { return CoverHeight() == -0.5f; }, 5 * 60)) << "the shield never opened";
    // The order 3, 1, 2 is enough to finish the game, so the wires need not be cut by number.
    for (const char* wire : {"Wire 3", "Wire 1", "Wire 2"}) {
      HoldOn(PositionOf(std::string("Camera/Panels/Shield/") + wire));
      // Lifting the pointer makes the next HoldOn a new press instead of a drag from the last
      // wire.
      Release();
    }
  }
};

TEST_F(ChandelierTest, PossessionPausesTheLevelAndOpensTheShield) {
  BuildHouse();
  const Vec3 shieldRest = PositionOf("Camera/Panels/Shield");
  Possess("Props/Chandelier");

  EXPECT_TRUE(Rules().IsPaused());
  EXPECT_FALSE(Object("Ghost").ActiveSelf()) << "the ghost vanished into the chandelier";
  EXPECT_TRUE(log.Contains("Possessed Chandelier"));
  world.StepSeconds(0.5);
  EXPECT_GT(PositionOf("Camera/Panels/Shield").y, shieldRest.y) << "the shield slides up into view";
  EXPECT_NE(Object("Props/Chandelier").transform().LocalRotation(), engine::Quat(1, 0, 0, 0)) << "it shakes";
}

TEST_F(ChandelierTest, TapsAreIgnoredWhileTheLevelIsPausedAndOnceBroken) {
  BuildHouse();
  Rules().Pause();
  Tap(PositionOf("Props/Chandelier"));
  world.StepSeconds(1);
  EXPECT_EQ(Ghost().GetState(), Player::State::Idle) << "a paused level lets no chandelier be possessed";
  Rules().Resume();

  Possess("Props/Chandelier");
  CutAllWires();
  // The ghost must be idle first, or the taps below could be ignored because it is still leaving
  // the chandelier and not because the chandeliers are broken.
  ASSERT_TRUE(world.StepUntil([this] { return Ghost().GetState() == Player::State::Idle; }, 20 * 60));
  const Vec3 ghostAt = Ghost().Position();
  for (const char* chandelier : {"Props/Chandelier", "Props/Wall Chandelier"}) {
    Tap(PositionOf(chandelier));
    world.StepSeconds(1);
    EXPECT_EQ(Ghost().GetState(), Player::State::Idle) << chandelier << " is broken";
    EXPECT_EQ(Ghost().Position(), ghostAt);
  }
}

TEST_F(ChandelierTest, TheClosedShieldBreaksEveryChandelierAndTheEnemyDarkensTheRoomForGood) {
  BuildHouse();
  // The ghost starts in the Parlour, so its chandelier lights up.
  EXPECT_EQ(MaterialOf("Props/Chandelier"), Asset("minigames/highlight.json"));
  // All listeners are attached before the possession, so the counts cover the whole game.
  int finished = 0;
  Shield().Finished.Subscribe([&finished] { ++finished; });
  std::vector<std::string> lampsLit;
  // This event and EnemyEntered belong to the Room type, not to one room, so the callbacks have to
  // tell rooms apart by name.
  Common::Room::LightOn.Subscribe([&lampsLit](Common::Room& room) { lampsLit.push_back(room.Name()); });
  int enemyInParlour = 0;
  Common::Room::EnemyEntered.Subscribe([&enemyInParlour](Common::Room& room, Enemy::Controller&) {
    if (room.Name() == "Parlour") ++enemyInParlour;
  });

  Possess("Props/Chandelier");
  CutAllWires();
  // Waiting stops as soon as Finished has been seen, which is why the ghost is still caught in
  // Unpossesing below.
  ASSERT_TRUE(world.StepUntil([&finished] { return finished > 0; }, 10 * 60)) << "the shield never closed";

  // Both chandeliers listen to the one shield: both are broken and spoiled, in the order they subscribed.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Rules().IsPaused());
  EXPECT_EQ(Ghost().GetState(), Player::State::Unpossesing);
  EXPECT_TRUE(Object("Ghost").ActiveSelf());
  EXPECT_EQ(log.Count("Chandelier <color=yellow> spoiled</color>"), 1u);
  EXPECT_EQ(log.Count("Wall Chandelier <color=yellow> spoiled</color>"), 1u);
  EXPECT_TRUE(Effect("Props/Chandelier/Sparks").IsPlaying());
  EXPECT_TRUE(Effect("Props/Wall Chandelier/Sparks").IsPlaying());
  EXPECT_FALSE(Effect("Props/Chandelier/Strong Sparks").IsPlaying());

  // The enemy comes to look: the sparks turn strong, the highlight goes, and the Parlour goes dark.
  ASSERT_TRUE(world.StepUntil([this] { return Effect("Props/Chandelier/Strong Sparks").IsPlaying(); }, 30 * 60))
      << "the enemy never arrived";
  EXPECT_FALSE(Effect("Props/Chandelier/Sparks").IsPlaying());
  EXPECT_FALSE(Room("Parlour").IsLightOn());
  EXPECT_EQ(MaterialOf("Props/Chandelier"), Asset("minigames/brass.json"));
  // Without this check a lamp that never came on would pass for one that the chandelier put out.
  EXPECT_GE(std::count(lampsLit.begin(), lampsLit.end(), "Parlour"), 1) << "the enemy had lit the Parlour";

  // For good: the enemy walks its route through the Parlour again, and its lamp stays off.
  lampsLit.clear();
  // Only an entry later than this count proves a new visit; the two seconds after it give the lamp
  // time to come on if it still could.
  const int entriesBefore = enemyInParlour;
  ASSERT_TRUE(world.StepUntil([&] { return enemyInParlour > entriesBefore; }, 60 * 60));
  world.StepSeconds(2);
  EXPECT_FALSE(Room("Parlour").IsLightOn());
  EXPECT_EQ(std::count(lampsLit.begin(), lampsLit.end(), "Parlour"), 0);
}

TEST_F(ChandelierTest, AChandelierOutsideEveryRoomWithoutADestinationIsReported) {
  // The level has no room at all and the component names no destination, so both lookups fail.
  // Each failure is logged as an exception, the destination first, and the test carries on.
  Build(Node("Level", {0, 0, 0}, Json::array(),
             {{"children", {Node("Lost", {50, 50, 0}, {Component("Common.Chandelier")})}}}));
  EXPECT_EQ(log.Texts(engine::LogLevel::Exception),
            (std::vector<std::string>{"NullReferenceException: Player destination transform is null",
                                      "NullReferenceException: Couldn't find room with <b>Lost</b> "}));
  for (const engine::LogEntry& entry : log.Entries()) {
    if (entry.text.find("Couldn't find room") != std::string::npos) {
      EXPECT_EQ(entry.context, &Object("Lost")) << "the room's absence names the object";
    }
  }
}

}  // namespace
}  // namespace minigame_test
