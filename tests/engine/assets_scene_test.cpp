/*
 * Puts small scene files into a world's assets, loads them by their build-list name and checks
 * which root objects exist after the next stepped frame. The behaviours built from those files
 * write their lifecycle calls to one shared journal, so the tests compare the exact order of
 * messages as well as the objects left. A load request changes nothing until a frame is stepped,
 * so StepFrame has to come between LoadScene and the checks on the new scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Shared by every Greeter in the process, so SetUp clears it before each test.
std::vector<std::string> g_events;

class Greeter : public Behaviour {
 public:
  template <class B>
  static void Describe(B& b) {
    b.Field("_friend", &Greeter::friend_);
  }
  Ref<GameObject> friend_;

 protected:
  void Awake() override {
    // Hall's field names Porch, which comes later in the file. "Awake Hall + Porch" therefore
    // shows that all roots exist and references are set before the first Awake.
    g_events.push_back("Awake " + gameObject().Name() + (friend_ ? " + " + friend_->Name() : ""));
  }
  void Start() override { g_events.push_back("Start " + gameObject().Name()); }
  void OnDestroy() override { g_events.push_back("OnDestroy " + gameObject().Name()); }
};

class AssetScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Global().Register<Greeter>("Scene.Greeter");
    g_events.clear();
    world_.Assets().AddFile("scenes/hall.json", R"({"roots": [
        {"name": "Hall", "components": [{"type": "Scene.Greeter", "fields": {"_friend": "Porch"}}]},
        {"name": "Porch", "components": [{"type": "Scene.Greeter"}]}]})");
    world_.Assets().AddFile("scenes/cellar.json", R"({"roots": [
        {"name": "Cellar", "components": [{"type": "Scene.Greeter"}]}]})");
    // Well-formed JSON, but no layer is called "Dust", so the load fails while building and not
    // while parsing.
    world_.Assets().AddFile("scenes/broken.json", R"({"roots": [{"name": "Attic", "layer": "Dust"}]})");
    world_.Scenes().SetBuildList({{.name = "Hall", .path = "scenes/hall.json"},
                                  {.name = "Cellar", .path = "scenes/cellar.json"},
                                  {.name = "Broken", .path = "scenes/broken.json"}});
  }

  std::vector<std::string> RootNames() const {
    std::vector<std::string> names;
    // Empty entries are passed over, and an object with a parent is no root.
    for (const auto& object : world_.Objects())
      if (object && !object->transform().Parent()) names.push_back(object->Name());
    return names;
  }

  SteppingWorld world_;
};

TEST_F(AssetScenes, ASceneFileBuildsAtTheNextFrameAndKeptObjectsSurviveTheNextLoad) {
  GameObject& keeper = world_.CreateObject("Keeper");
  world_.DontDestroyOnLoad(keeper);

  ASSERT_TRUE(world_.Scenes().LoadScene("Hall"));
  EXPECT_THAT(RootNames(), ElementsAre("Keeper"));  // nothing until the frame starts
  world_.StepFrame();
  EXPECT_THAT(RootNames(), ElementsAre("Keeper", "Hall", "Porch"));
  EXPECT_THAT(g_events, ElementsAre("Awake Hall + Porch", "Awake Porch", "Start Hall", "Start Porch"));
  const Ref<GameObject> hall = world_.FindObjectOfType<Greeter>()->gameObject();
  EXPECT_EQ(hall->Scene(), world_.Scenes().ActiveSceneId());

  g_events.clear();
  world_.Scenes().LoadScene("Cellar");
  world_.StepFrame();
  // The Ref was never reassigned: it compares equal to null because its object was destroyed.
  EXPECT_EQ(hall, nullptr);
  EXPECT_THAT(RootNames(), ElementsAre("Keeper", "Cellar"));
  EXPECT_THAT(g_events, ElementsAre("OnDestroy Hall", "OnDestroy Porch", "Awake Cellar", "Start Cellar"));
  EXPECT_EQ(world_.Scenes().ActiveScene()->name, "Cellar");
}

TEST_F(AssetScenes, ASceneThatCannotBeBuiltIsLoggedAndLeavesOnlyKeptObjects) {
  GameObject& keeper = world_.CreateObject("Keeper");
  world_.DontDestroyOnLoad(keeper);
  world_.Scenes().LoadScene("Hall");
  world_.StepFrame();

  LogCapture log;
  world_.Scenes().LoadScene("Broken");
  world_.StepFrame();
  // Hall is gone although its successor failed, and nothing of the half-described Attic remains.
  EXPECT_THAT(RootNames(), ElementsAre("Keeper"));
  EXPECT_THAT(log.Texts(LogLevel::Error),
              ElementsAre("Cannot build scene 'Broken': scenes/broken.json: Attic: layer: unknown layer \"Dust\""));
}

}  // namespace
}  // namespace engine
