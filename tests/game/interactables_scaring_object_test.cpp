#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/math/math.hpp"
#include "game/interactables/scaring_object.hpp"
#include "tests/game/interactables_test_level.hpp"

namespace {

using interactables_test::FloorAt;
using interactables_test::Json;
using interactables_test::kVase;
using interactables_test::Vec3;

constexpr const char* kSpoiled = "Vase <color=yellow> spoiled</color>";

// The Vase of the house in the Parlour; the enemy's fright lasts 4 s.
class ScaringObject : public interactables_test::LevelTest {
 protected:
  Common::ScaringObject& Vase(const std::string& name = "Vase") {
    return Get<Common::ScaringObject>("Furniture/" + name);
  }
  engine::Animator& Scare(const std::string& name = "Vase") {
    return Get<engine::Animator>("Furniture/" + name + "/Animated");
  }
  bool ShowsModel(const std::string& name = "Vase") { return Object("Furniture/" + name + "/Model").ActiveSelf(); }
  bool ShowsScare(const std::string& name = "Vase") { return Object("Furniture/" + name + "/Animated").ActiveSelf(); }
  std::string ScareState(const std::string& name = "Vase") {
    const engine::AnimationState* state = Scare(name).CurrentState();
    return state ? state->name : "";
  }
  // The materials of the static and the animated renderer.
  std::pair<std::string, std::string> Materials(const std::string& name = "Vase") {
    return {MaterialOf("Furniture/" + name + "/Model"), SkinnedMaterialOf("Furniture/" + name + "/Animated")};
  }
  bool Listed(Common::ScaringObject& object) {
    const auto& spoiled = Rules().SpoiledObjects();
    return std::find(spoiled.begin(), spoiled.end(), &object) != spoiled.end();
  }

  // Taps the Vase and steps until the ghost has vanished into it.
  void PossessVase() {
    Tap(kVase);
    ASSERT_TRUE(world.StepUntil([&] { return log.Contains("Possessed Vase"); }, 600));
  }
  // Steps until the ghost comes out of the Vase; returns the frames that took.
  int FramesUntilReleased() {
    int frames = 0;
    while (Ghost().GetState() == Player::State::Possessing && frames < 600) {
      world.StepFrame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(ScaringObject, PossessedItShakesReleasesTheGhostAfterOneSecondAndWaitsFrozenAndRegistered) {
  Build();
  EXPECT_TRUE(ShowsModel());
  EXPECT_FALSE(ShowsScare());  // hidden at creation
  engine::Transform& vase = Vase().transform();
  const engine::Quat upright = vase.Rotation();

  PossessVase();
  EXPECT_FALSE(Listed(Vase()));
  const int frames = FramesUntilReleased();
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);

  // Released: out, registered and frozen at the first frame of its scare, all in the same step.
  EXPECT_EQ(Ghost().GetState(), Player::State::Unpossesing);
  EXPECT_TRUE(Object("Ghost").ActiveSelf());
  EXPECT_EQ(log.Count("Unpossessed Vase"), 1u);
  EXPECT_EQ(log.Count(kSpoiled), 1u);
  EXPECT_TRUE(Listed(Vase()));
  EXPECT_EQ(EnemyController().GetState(), Enemy::State::CheckingSpoiledObject);  // it set off at once
  EXPECT_FALSE(ShowsModel());
  EXPECT_TRUE(ShowsScare());
  EXPECT_EQ(ScareState(), "Scaring");
  EXPECT_EQ(Scare().Speed(), 0);
  EXPECT_EQ(Scare().NormalizedTime(), 0);
  // The 1.2 s shake still runs, and then ends upright.
  EXPECT_GT(engine::math::Angle(upright, vase.Rotation()), 0.01f);
  world.StepSeconds(0.25);
  EXPECT_LT(engine::math::Angle(upright, vase.Rotation()), 1e-3f);
  EXPECT_EQ(Scare().NormalizedTime(), 0);
}

TEST_F(ScaringObject, TheEnemysArrivalRunsTheScareAndAfterItTheObjectIsSpentForGood) {
  Build();
  // The ghost starts in the Parlour: the Vase is highlighted on both renderers.
  EXPECT_EQ(Materials(), std::make_pair(std::string("glow"), std::string("glow")));
  int beingScared = 0;
  EnemyController().BeingScared.Subscribe([&] { ++beingScared; });
  PossessVase();
  FramesUntilReleased();
  EXPECT_EQ(Materials(), std::make_pair(std::string("glow"), std::string("glow")));  // frozen, still highlighted

  ASSERT_TRUE(world.StepUntil([&] { return Scare().Speed() == 1; }, 600));
  interactables_test::ExpectNear(EnemyController().Position(), {2, 0, 0}, 0.1f);  // at its Destination
  EXPECT_FALSE(Listed(Vase()));
  EXPECT_EQ(ScareState(), "Scaring");
  EXPECT_LT(Scare().NormalizedTime(), 0.05);
  EXPECT_EQ(Materials(), std::make_pair(std::string("glow"), std::string("glow")));  // scaring, still highlighted
  EXPECT_EQ(beingScared, 0);
  world.StepSeconds(0.5);
  EXPECT_EQ(beingScared, 1);  // 0.45 s after the arrival

  ASSERT_TRUE(world.StepUntil([&] { return ShowsModel(); }, 120));
  EXPECT_FALSE(ShowsScare());
  EXPECT_EQ(Materials(), std::make_pair(std::string("wood"), std::string("wood")));

  // Spent: a tap is ignored, and so is the ghost coming back into the room.
  ASSERT_TRUE(world.StepUntil([&] { return EnemyController().GetState() == Enemy::State::Idle; }, 600));
  Tap(kVase);
  world.StepSeconds(4);
  EXPECT_EQ(log.Count("Possessed Vase"), 1u);
  EXPECT_EQ(Ghost().GetState(), Player::State::Idle);
  Tap(FloorAt(6));
  ASSERT_TRUE(world.StepUntil([&] { return Ghost().GetState() == Player::State::Idle; }, 300));
  Tap(FloorAt(2.5f));
  ASSERT_TRUE(world.StepUntil([&] { return log.Count("<b>Parlour</b>: Player entered") == 2; }, 300));
  EXPECT_EQ(Materials(), std::make_pair(std::string("wood"), std::string("wood")));
  EXPECT_EQ(log.Count(kSpoiled), 1u);
}

TEST_F(ScaringObject, TapsWhileTheLevelIsPausedOrTheObjectIsSpoiledDoNothing) {
  FieldsOf("Enemy", "NavAgent")["speed"] = 0.1f;  // the enemy takes its time to come
  Build();
  Rules().Pause();
  Tap(kVase);
  world.StepSeconds(4);
  EXPECT_EQ(Ghost().GetState(), Player::State::Idle);
  EXPECT_EQ(log.Count("Possessed Vase"), 0u);

  Rules().Resume();
  PossessVase();
  FramesUntilReleased();
  ASSERT_TRUE(world.StepUntil([&] { return Ghost().GetState() == Player::State::Idle; }, 120));
  Tap(kVase);  // spoiled, waiting for the enemy
  world.StepSeconds(4);
  EXPECT_EQ(log.Count("Possessed Vase"), 1u);
  EXPECT_EQ(Ghost().GetState(), Player::State::Idle);
  EXPECT_TRUE(ShowsScare());
  EXPECT_EQ(Scare().Speed(), 0);
}

// A second object spoiled while the enemy is frightened by the first stays frozen until the enemy's loop reaches it.
TEST_F(ScaringObject, ObjectSpoiledWhileTheEnemyIsBusyStaysFrozenUntilTheEnemyComes) {
  std::string jar = NodeJson("Furniture/Vase").dump();
  for (size_t at = jar.find("Vase"); at != std::string::npos; at = jar.find("Vase", at)) jar.replace(at, 4, "Jar");
  Json jarNode = Json::parse(jar);
  jarNode["position"] = {3, 0.5f, 1};
  NodeJson("Furniture")["children"].push_back(jarNode);
  Build();
  int scared = 0;
  EnemyController().Scared.Subscribe([&] { ++scared; });

  PossessVase();
  FramesUntilReleased();
  ASSERT_TRUE(world.StepUntil([&] { return Ghost().GetState() == Player::State::Idle; }, 120));
  Tap({3, 0.5f, 0.7f});
  ASSERT_TRUE(world.StepUntil([&] { return Listed(Vase("Jar")); }, 600));
  EXPECT_EQ(EnemyController().GetState(), Enemy::State::Scared);
  EXPECT_EQ(scared, 0);

  int frozenFrames = 0;
  while (scared == 0 && frozenFrames < 600) {
    EXPECT_EQ(Scare("Jar").Speed(), 0);
    world.StepFrame();
    ++frozenFrames;
  }
  EXPECT_GT(frozenFrames, 30);
  ASSERT_TRUE(world.StepUntil([&] { return Scare("Jar").Speed() == 1; }, 600));
  EXPECT_FALSE(Listed(Vase("Jar")));
  interactables_test::ExpectNear(EnemyController().Position(), {3, 0, 0}, 0.1f);
}

TEST_F(ScaringObject, WithoutTheDeferredCallsOfTheLevelItSaysSoAndKeepsTheGhost) {
  RemoveObject("Utils");
  Build();
  PossessVase();
  world.StepSeconds(2);
  EXPECT_EQ(
      log.Texts(engine::LogLevel::Error),
      std::vector<std::string>{"Common.ScaringObject Vase: the level has no Common.Utils; the ghost stays inside"});
  EXPECT_EQ(Ghost().GetState(), Player::State::Possessing);
  EXPECT_FALSE(Listed(Vase()));
}

}  // namespace
