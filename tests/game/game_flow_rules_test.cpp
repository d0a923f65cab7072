/*
 * Runs the level rules inside a small haunted level and reads the results from their lists, their
 * events and the captured log. Spoiled objects go in through AddSpoiledObject, the enemy walks to
 * them and frightens itself, and the tests watch the list shrink and the win lines add up. The
 * later tests cover pausing and the replacement of one level by another. Each test calls Start
 * first, because the vases and the rules exist only once the level is built.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level_rules.hpp"
#include "tests/game/game_flow_test_support.hpp"

namespace {

using game_flow_test::Component;
using game_flow_test::HauntedLevelContents;
using game_flow_test::HauntedLevelTest;
using game_flow_test::Json;
using game_flow_test::Node;
using game_flow_test::TestPausable;
using ::testing::ElementsAre;

class LevelRules : public HauntedLevelTest {
 protected:
  // Builds the level and runs one frame before handing out the rules. The reference belongs to
  // that level and must not be used after the level is destroyed.
  Managers::LevelManager& Start(const HauntedLevelContents& contents = {}) {
    BuildLevel(contents);
    world.StepFrame();
    return *Managers::LevelManager::Instance();
  }

  // Turns the list into object names so that failures read well. An entry whose object no longer
  // exists shows as "(gone)" instead of being dereferenced.
  std::vector<std::string> Listed(const std::vector<engine::Ref<Common::ISpoilableObject>>& list) {
    std::vector<std::string> names;
    for (const auto& entry : list) names.push_back(entry ? entry->transform().gameObject().Name() : "(gone)");
    return names;
  }
};

TEST_F(LevelRules, ASpoiledObjectIsListedAndAnnouncedOnce) {
  Managers::LevelManager& rules = Start();
  std::vector<std::string> announced;
  rules.ObjectSpoiled.Subscribe([&](Common::ISpoilableObject& obj) {
    // Subscribers find the new object at the end of the list.
    EXPECT_EQ(rules.SpoiledObjects().back(), &obj);
    announced.push_back(obj.transform().gameObject().Name());
  });

  rules.AddSpoiledObject(Vase(1));
  rules.AddSpoiledObject(Vase(2));
  // A repeated add changes nothing: no second entry, no second announcement and no second log
  // line.
  rules.AddSpoiledObject(Vase(1));
  EXPECT_THAT(Listed(rules.SpoiledObjects()), ElementsAre("Vase 1", "Vase 2"));
  EXPECT_THAT(announced, ElementsAre("Vase 1", "Vase 2"));
  EXPECT_EQ(log.Count("Vase 1 <color=yellow> spoiled</color>"), 1u);
  // Finds the first line about Vase 2 to check its context, which has to be that vase's own
  // transform and not merely one with the same name.
  const auto spoiled = std::find_if(log.Entries().begin(), log.Entries().end(),
                                    [](const engine::LogEntry& e) { return e.text.starts_with("Vase 2"); });
  ASSERT_NE(spoiled, log.Entries().end());
  EXPECT_EQ(spoiled->context, &Vase(2).transform());
}

TEST_F(LevelRules, TheEnemyTakesObjectsOffTheListAsItArrives) {
  Managers::LevelManager& rules = Start();
  // Bound by reference, so removals made later by the enemy show through it; a copy would keep
  // both vases.
  const auto& view = rules.SpoiledObjects();
  rules.AddSpoiledObject(Vase(1));
  rules.AddSpoiledObject(Vase(3));
  // The enemy went for the first one announced; the view held from before sees it leave.
  ASSERT_TRUE(world.StepUntil([&] { return Vase(1).arrivals == 1; }, 60 * 10));
  EXPECT_THAT(Listed(view), ElementsAre("Vase 3"));
  rules.RemoveSpoiledObject(Vase(2));  // not listed: nothing happens
  EXPECT_THAT(Listed(view), ElementsAre("Vase 3"));
}

TEST_F(LevelRules, TheWinIsLoggedWhileTheFearIsFromOnceToBelowTwiceTheMaximum) {
  Managers::LevelManager& rules = Start({.maxFearAmount = 3, .spoilables = 6});
  Enemy::Controller& enemy = *world.FindObjectOfType<Enemy::Controller>();
  std::vector<size_t> winsAfterEachFright;
  // The count is taken inside the Scared callback, so it includes a win line only if that line was
  // logged before the callback ran.
  enemy.Scared.Subscribe([&] { winsAfterEachFright.push_back(log.Count("<color=green>Won!</color>")); });
  for (int i = 1; i <= 6; ++i) rules.AddSpoiledObject(Vase(i));

  ASSERT_TRUE(world.StepUntil([&] { return winsAfterEachFright.size() == 6; }, 60 * 60));
  // With a maximum of 3, the fear goes from 1 to 6. Wins are logged at 3, 4 and 5, giving running
  // counts of 1, 2 and 3; at 6, twice the maximum, nothing is added, so the count stays at 3.
  EXPECT_THAT(winsAfterEachFright, ElementsAre(0, 0, 1, 2, 3, 3));
}

TEST_F(LevelRules, PauseReachesThePausablesThatWereActiveWhenTheLevelWasCreated) {
  Json extras = Json::array({
      Node("Clock", {0, 0, 0}, {Component("GameFlowTest.Pausable")}),
      Node("Sleeper", {0, 0, 0}, {Component("GameFlowTest.Pausable")}, {{"active", false}}),
      Node("Twins", {0, 0, 0}, {Component("GameFlowTest.Pausable"), Component("GameFlowTest.Pausable")}),
  });
  Managers::LevelManager& rules = Start({.extras = extras});
  // The index picks among several pausables on one object, which "Twins" needs.
  auto pausable = [&](const std::string& name, size_t index = 0) {
    return root->transform().Find(name)->gameObject().GetComponents<TestPausable>()[index];
  };
  // Woken after the level was created but before the pause, so being active at pause time is not
  // enough to be reached.
  root->transform().Find("Sleeper")->gameObject().SetActive(true);

  rules.Pause();
  EXPECT_TRUE(rules.IsPaused());
  rules.Pause();  // not counted: everything is paused again
  rules.Resume();
  EXPECT_FALSE(rules.IsPaused());

  struct Expected {
    const char* name;
    size_t index;
    int paused;
    int resumed;
  };
  // Two Pause calls and one Resume give 2 and 1. "Sleeper" was inactive at creation and gets
  // neither. Of the two components on "Twins" just the first is called.
  for (const Expected& e : {Expected{"Clock", 0, 2, 1}, Expected{"Sleeper", 0, 0, 0}, Expected{"Twins", 0, 2, 1},
                            Expected{"Twins", 1, 0, 0}}) {
    SCOPED_TRACE(std::string(e.name) + " " + std::to_string(e.index));
    EXPECT_EQ(pausable(e.name, e.index)->paused, e.paused);
    EXPECT_EQ(pausable(e.name, e.index)->resumed, e.resumed);
  }
}

TEST_F(LevelRules, TheNextLevelsRulesAreFoundAfterALevelIsDestroyed) {
  // A Ref turns false when its object is destroyed, so it can still be tested afterwards, unlike
  // the plain reference Start returns.
  engine::Ref<Managers::LevelManager> first = &Start();
  world.Destroy(*root);
  world.StepFrame();
  EXPECT_FALSE(first);
  EXPECT_EQ(Managers::LevelManager::Instance(), nullptr);

  // Builds the level alone, since the ghost and Common.Utils from the first BuildLevel are outside
  // the destroyed root. The fixture's root has to be reassigned because it pointed at the old
  // level.
  root = &Build(game_flow_test::HauntedLevel({}));
  world.StepFrame();
  Managers::LevelManager* second = Managers::LevelManager::Instance();
  ASSERT_NE(second, nullptr);
  // The new level's own rules (the old ones are gone; the new ones may even sit at the same address).
  EXPECT_EQ(second, root->GetComponent<Managers::LevelManager>());
}

}  // namespace
