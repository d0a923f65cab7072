#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

class Counter : public Behaviour {
 public:
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

// Two scenes whose loader creates one object named after the scene.
class Scenes : public ::testing::Test {
 protected:
  Scenes() {
    Counter::destroyed = 0;
    world.Scenes().SetBuildList({{0, "Boot", "scenes/boot.json"}, {1, "Game", "scenes/game.json"}});
    world.Scenes().SetLoader([](World& w, const SceneInfo& scene) {
      w.CreateObject(scene.name + " root").AddComponent<Counter>();
      return true;
    });
  }
  SteppingWorld world;
};

TEST_F(Scenes, LoadTakesEffectAtTheStartOfTheNextFrame) {
  EXPECT_EQ(world.Scenes().ActiveScene(), nullptr);
  ASSERT_TRUE(world.Scenes().LoadScene(1));
  EXPECT_EQ(world.Objects().size(), 0u);
  world.StepFrame();
  ASSERT_NE(world.Scenes().ActiveScene(), nullptr);
  EXPECT_EQ(world.Scenes().ActiveScene()->name, "Game");
  EXPECT_NE(world.FindObjectOfType<Counter>(), nullptr);
}

TEST_F(Scenes, SingleModeReplacesEverythingButKeptRoots) {
  world.Scenes().LoadScene("Boot");
  world.StepFrame();
  GameObject& kept = world.CreateObject("kept");
  GameObject& keptChild = world.CreateObject("kept child", &kept.transform());
  world.DontDestroyOnLoad(kept);
  Ref<GameObject> bootRoot = world.FindObjectOfType<Counter>()->gameObject();
  Ref<GameObject> keptRef = kept, childRef = keptChild;

  world.Scenes().LoadScene(1);
  world.StepFrame();
  EXPECT_FALSE(bootRoot);
  EXPECT_TRUE(keptRef);
  EXPECT_TRUE(childRef);
  EXPECT_EQ(Counter::destroyed, 1);
  EXPECT_EQ(keptChild.Scene(), kPersistentScene);

  // Reloading the active scene builds it again from scratch.
  world.Scenes().LoadScene(world.Scenes().ActiveScene()->buildIndex);
  world.StepFrame();
  EXPECT_EQ(Counter::destroyed, 2);
  EXPECT_EQ(world.FindObjectsOfType<Counter>().size(), 1u);
}

TEST_F(Scenes, UnknownSceneIsAnErrorAndChangesNothing) {
  LogCapture capture;
  Log::SetEcho(false);
  EXPECT_FALSE(world.Scenes().LoadScene(7));
  EXPECT_FALSE(world.Scenes().LoadScene("Nowhere"));
  Log::SetEcho(true);
  EXPECT_FALSE(world.Scenes().HasPendingLoad());
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 2u);
}

TEST_F(Scenes, KeepingAChildIsRefused) {
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  LogCapture capture;
  Log::SetEcho(false);
  world.DontDestroyOnLoad(child);
  Log::SetEcho(true);
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
  EXPECT_NE(child.Scene(), kPersistentScene);
}

}  // namespace
}  // namespace engine
