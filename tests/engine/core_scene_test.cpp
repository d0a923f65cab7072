#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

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

// Writes what reaches it to a journal: "<object> <call>".
class Witness : public Behaviour {
 public:
  static inline std::vector<std::string> journal;
  void Awake() override { Note("awake"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnTriggerEnter(Collider& other) override { Note("meets " + other.Name()); }
  void OnDestroy() override { Note("destroyed"); }

 private:
  void Note(const std::string& call) { journal.push_back(Name() + " " + call); }
};

bool Noted(const std::string& entry) {
  return std::find(Witness::journal.begin(), Witness::journal.end(), entry) != Witness::journal.end();
}

// A body overlapping the trigger "Room" at the origin.
GameObject& Body(World& world, const std::string& name, Transform* parent = nullptr) {
  GameObject& body = world.CreateObject(name, parent);
  body.AddComponent<Rigidbody>();
  body.AddComponent<BoxCollider>();
  body.AddComponent<Witness>();
  return body;
}

// The game's level change: a button's click (the UI pass, before physics and the start pass) creates the next
// level and then asks for the scene reload; the level created first must not play a frame in the departing scene.
TEST(SceneLoad, ObjectsCreatedIntoTheDepartingSceneInItsLastFrameAreNeverStartedAndMeetNothing) {
  Witness::journal.clear();
  SteppingWorld world;
  GameObject& kept = world.CreateObject("Kept");
  world.DontDestroyOnLoad(kept);
  world.Scenes().SetBuildList({{0, "Game", ""}});
  world.Scenes().SetLoader([&kept](World& w, const SceneInfo&) {
    GameObject& room = w.CreateObject("Room");
    room.AddComponent<BoxCollider>().SetIsTrigger(true);
    room.AddComponent<Witness>();
    Canvas& canvas = w.CreateObject("Canvas").AddComponent<Canvas>();
    RectTransform& rect = w.CreateObject("Change Level", &canvas.transform()).AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition({50, 50});
    rect.gameObject().AddComponent<Button>().OnClick().Subscribe([&w, &kept] {
      Body(w, "Early");
      w.Scenes().LoadScene(0);
      Body(w, "Late");
      Body(w, "Kept Newcomer", &kept.transform());
    });
    return true;
  });
  world.Scenes().LoadScene(0);
  world.StepFrame();
  world.Pointer().SetPointer(true, {50, 50});
  world.StepFrame();
  Witness::journal.clear();

  world.Pointer().SetPointer(false, {50, 50});
  world.StepFrame();  // the click
  // Awake ran for the object created before the request; after it nothing reaches either newcomer of the scene.
  EXPECT_EQ(Witness::journal, (std::vector<std::string>{"Early awake", "Kept Newcomer awake",
                                                        "Room meets Kept Newcomer", "Kept Newcomer meets Room",
                                                        "Kept Newcomer start", "Room update", "Kept Newcomer update"}));
  ASSERT_NE(world.FindObjectOfType<Witness>(), nullptr);
  EXPECT_EQ(world.FindObjectsOfType<Witness>().size(), 2u);  // Room and Kept Newcomer: the others are not active

  Witness::journal.clear();
  world.StepFrame();  // the reload
  EXPECT_TRUE(Noted("Early destroyed"));
  EXPECT_FALSE(Noted("Late destroyed"));  // never awake
  EXPECT_FALSE(Noted("Kept Newcomer destroyed"));
  for (const char* gone : {"Early", "Late"})
    for (const auto& object : world.Objects()) EXPECT_FALSE(object && object->Name() == gone) << gone;
}

}  // namespace
}  // namespace engine
