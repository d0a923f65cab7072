/*
 * Checks how a single level reaches its outcome: completed once the enemy has had enough frights,
 * lost one second after the ghost dies. The fixture builds a haunted level and writes the events
 * of the level and the enemy into one list, so their order can be compared; tests drive it by
 * spoiling objects or exposing the ghost to light. Haptic pulses are read from the world's
 * recording device. The last test puts a level into a catalogue and shows that it goes on reacting
 * after its first outcome, which is the one the catalogue relays.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/haptics.hpp"
#include "game/core/utils.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/level_manager.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/ghost/player_controller.hpp"
#include "tests/game/game_flow_test_support.hpp"

namespace {

using game_flow_test::HauntedLevelContents;
using game_flow_test::HauntedLevelTest;
using game_flow_test::Json;
using game_flow_test::TestSpoilable;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A haunted level whose outcome events, and the enemy's frights, are written down as they happen.
class LevelOutcome : public HauntedLevelTest {
 protected:
  // Subscribes before the first frame because the level raises "loaded" during it. The enemy is
  // looked up afterwards and stays null when the contents leave it out, hence the check.
  void Start(const HauntedLevelContents& contents = {}) {
    level = BuildLevel(contents).GetComponent<Level>();
    level->OnLevelLoaded.Subscribe([this] { events.push_back("loaded"); });
    level->OnLevelCompleted.Subscribe([this] { events.push_back("completed"); });
    level->OnLevelLosing.Subscribe([this] { events.push_back("losing"); });
    level->OnProgressUpdated.Subscribe(
        [this](LevelProgress p) { events.push_back("progress " + std::to_string(static_cast<int>(p.CurrentValue))); });
    world.StepFrame();
    enemy = world.FindObjectOfType<Enemy::Controller>();
    ghost = world.FindObjectOfType<Player::Controller>();
    if (enemy) enemy->Scared.Subscribe([this] { events.push_back("scared"); });
  }

  // Tells the level's rules directly that the object is spoiled, so the ghost need not act. The
  // name is looked up below root, which must be the level in play.
  void Spoil(const std::string& name) {
    Managers::LevelManager::Instance()->AddSpoiledObject(Get<TestSpoilable>(*root, name));
  }

  // Haptic kinds played so far, one per frame that asked for any.
  std::vector<engine::HapticEffect> Pulses() {
    std::vector<engine::HapticEffect> effects;
    for (const engine::HapticPulse& pulse : world.HapticDevice().Played()) effects.push_back(pulse.effect);
    return effects;
  }

  Level* level = nullptr;
  Enemy::Controller* enemy = nullptr;
  Player::Controller* ghost = nullptr;
  std::vector<std::string> events;
};

TEST_F(LevelOutcome, EachFrightRaisesTheProgressAndTheLastFinishedFrightCompletesTheLevel) {
  Start({.maxFearAmount = 3, .spoilables = 3});
  EXPECT_THAT(events, ElementsAre("loaded"));
  level->StartGameProcess();
  // The three are spoiled with no frame between them, yet the frights are played one after
  // another: each "scared" comes before the next rise of the progress.
  Spoil("Vase 1");
  Spoil("Vase 2");
  Spoil("Vase 3");

  // Completion waits for the end of the third fright's animation: it comes with the third "scared", not with the
  // third rise of the progress.
  ASSERT_TRUE(world.StepUntil([&] { return events.size() >= 7; }, 60 * 30));
  // The wait ends once seven events are in, the seventh being "completed". The eighth is in the
  // list as well, so both arrive in the same frame.
  EXPECT_THAT(events, ElementsAre("loaded", "progress 1", "scared", "progress 2", "scared", "progress 3", "completed",
                                  "scared"));
  EXPECT_EQ(enemy->CurrentFearAmount(), 3);
  // Pulses are played once per frame, so the one asked for by the win may show up a frame later.
  world.StepFrame();
  EXPECT_EQ(Pulses().back(), engine::HapticEffect::Vibration) << "the win's selection tick";
  EXPECT_EQ(log.Count("<color=green>Won!</color>"), 1u);
}

TEST_F(LevelOutcome, TheProgressTravelsAsFrightsOverTheEnemysMaximum) {
  Start({.maxFearAmount = 2, .spoilables = 2});
  std::vector<LevelProgress> updates;
  level->OnProgressUpdated.Subscribe([&](LevelProgress p) { updates.push_back(p); });
  Spoil("Vase 2");
  ASSERT_TRUE(world.StepUntil([&] { return !updates.empty(); }, 60 * 30));
  EXPECT_EQ(updates[0].CurrentValue, 1);
  EXPECT_EQ(updates[0].MinValue(), 0);
  EXPECT_EQ(updates[0].MaxValue(), 2);
  // One fright out of a maximum of two: 1 / 2 = 0.5.
  EXPECT_FLOAT_EQ(updates[0].Progress(), 0.5f);
}

TEST_F(LevelOutcome, TheLevelIsLostOneSecondAfterTheGhostDies) {
  Start();
  ghost->OnExposedToLight();
  world.StepFrame();
  ASSERT_EQ(ghost->GetState(), Player::State::Dead);
  const double died = world.Time().Time();

  ASSERT_TRUE(world.StepUntil([&] { return events.size() > 1; }, 120));
  EXPECT_THAT(events, ElementsAre("loaded", "losing"));
  // Time is read between frames, so the window allows one frame early and one and a half late:
  // about 0.983 to 1.025 seconds at 60 frames a second.
  EXPECT_GE(world.Time().Time() - died, 1.0 - 1.0 / 60);
  EXPECT_LT(world.Time().Time() - died, 1.0 + 1.5 / 60);
  world.StepFrame();
  EXPECT_EQ(Pulses().back(), engine::HapticEffect::Failure);
}

TEST_F(LevelOutcome, EveryTapOnATappableObjectTicksEvenBeforeTheTapToPlay) {
  Start();
  for (int tap = 1; tap <= 2; ++tap) {
    Tap(root->transform().Find("Switch")->Position());
    EXPECT_THAT(Pulses(), testing::Each(engine::HapticEffect::LightImpact));
    // The record is not cleared between taps, so it must hold one pulse after the first and two
    // after the second.
    EXPECT_EQ(Pulses().size(), static_cast<size_t>(tap));
  }
}

TEST_F(LevelOutcome, ALevelDestroyedWithinTheSecondAfterTheDeathRaisesNoLoss) {
  // No enemy: nothing else of the level stops the world's deferred calls when it goes.
  for (const int framesBeforeTheLoss : {30, 1}) {
    SCOPED_TRACE(framesBeforeTheLoss);
    Start({.enemy = false});
    engine::Ref<Level> alive = level;
    ghost->OnExposedToLight();
    world.StepFrame();
    ASSERT_EQ(ghost->GetState(), Player::State::Dead);
    // The death took one frame, so this stops 30 frames into the second (1 + 29) or 59 (1 + 58),
    // with 30 or 1 left before the loss is due.
    world.StepFrames(59 - framesBeforeTheLoss);

    // The level goes (its destruction takes effect at the end of the frame) before its loss would be raised.
    world.Destroy(*root);
    world.Destroy(ghost->gameObject());
    // Pulses and events from before the destruction are dropped, so whatever turns up below came
    // after it.
    world.HapticDevice().ClearRecord();
    events.clear();
    // Runs well past the moment at which the loss was due.
    world.StepSeconds(2);
    EXPECT_FALSE(alive);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(Pulses(), IsEmpty());
    // The Utils object is still there after the level has gone, and is removed so that the next
    // round starts without it.
    world.Destroy(world.FindObjectOfType<Common::Utils>()->gameObject());
    world.StepFrame();
  }
}

TEST_F(LevelOutcome, TheCatalogueHearsOnlyTheFirstOutcomeOfALevel) {
  BuildSurroundings();
  // A catalogue names its levels by path, so the level is written out as JSON and registered
  // before the catalogue that lists it.
  world.Assets().AddFile("game_flow/haunted.json",
                         Json{{"root", game_flow_test::HauntedLevel({.maxFearAmount = 1, .spoilables = 1})}}.dump());
  world.Assets().AddFile("game_flow/haunted_catalogue.json", R"({"levels": ["game_flow/haunted.json"]})");
  LevelManager& catalogue =
      *Build({{"name", "Catalogue"},
              {"components",
               {game_flow_test::Component("LevelManager", {{"levelContainer", "game_flow/haunted_catalogue.json"}})}}})
           .GetComponent<LevelManager>();
  // Start is not used here, so the level's own events are not written down and the list holds just
  // what the catalogue relays.
  catalogue.OnLevelCompleted.Subscribe([this] { events.push_back("catalogue: completed"); });
  catalogue.OnLevelNotPassed.Subscribe([this] { events.push_back("catalogue: not passed"); });
  catalogue.LoadLevel();
  // Spoil searches below root, and this level was made by the catalogue and not by Start.
  root = &catalogue.CurrentLevel()->gameObject();
  world.StepFrame();
  ghost = world.FindObjectOfType<Player::Controller>();

  Spoil("Vase 1");
  ASSERT_TRUE(world.StepUntil([&] { return !events.empty(); }, 60 * 30));
  EXPECT_THAT(events, ElementsAre("catalogue: completed"));

  // The level keeps listening: the ghost's death still loses it a second later, but only the haptic is heard.
  world.StepFrame();
  // Drops the win's pulse, so the last check on the haptics sees the one from the death alone.
  world.HapticDevice().ClearRecord();
  ghost->OnExposedToLight();
  world.StepSeconds(1.5);
  EXPECT_THAT(events, ElementsAre("catalogue: completed"));
  EXPECT_THAT(Pulses(), ElementsAre(engine::HapticEffect::Failure));
  // Starts at 1 and was raised once by the win; the later loss leaves it as it is.
  EXPECT_EQ(Statistics::PlayerLevel(), 2);
}

}  // namespace
