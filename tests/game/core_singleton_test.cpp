/*
 * Checks what happens when a role meant for one object gets a second candidate, within a scene and
 * across scene loads. Common::Singleton destroys the newcomer's object, the global Singleton only
 * logs a warning, and PersistentOnce keeps a single copy outside the loaded scene. The last test
 * covers typed global event channels, which are static and so outlive a test's world.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/global_events.hpp"
#include "game/core/persistent_object.hpp"
#include "game/core/singleton.hpp"
#include "game/core/utils.hpp"
#include "game/game_setup.hpp"

namespace {

class Keeper : public Common::Singleton<Keeper> {};
class Popup : public Singleton<Popup> {};

TEST(Singleton, FirstRegistrantKeepsTheRoleAndASecondDestroysItsObject) {
  engine::SteppingWorld world;
  engine::GameObject& first = world.CreateObject("first");
  first.AddComponent<Keeper>();
  engine::GameObject& second = world.CreateObject("second");
  second.AddComponent<Keeper>();
  // A Ref turns false once its object is destroyed, where a plain reference would dangle.
  engine::Ref<engine::GameObject> secondRef = second;

  EXPECT_EQ(&Keeper::Instance()->gameObject(), &first);
  EXPECT_TRUE(secondRef);  // destroyed at the end of the frame, not at once
  world.StepFrame();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(&Keeper::Instance()->gameObject(), &first);
}

TEST(Singleton, ReloadedSceneRegistersItsOwnComponent) {
  engine::SteppingWorld world;
  world.Scenes().SetBuildList({{0, "Game", ""}});
  world.Scenes().SetLoader([](engine::World& w, const engine::SceneInfo&) {
    w.CreateObject("keeper").AddComponent<Keeper>();
    return true;
  });
  world.Scenes().LoadScene(0);
  world.StepFrame();
  Keeper* old = Keeper::Instance();
  ASSERT_NE(old, nullptr);
  // The reload destroys this keeper, so the raw pointer must not be used afterwards; the Ref can
  // still be asked.
  engine::Ref<Keeper> oldRef = old;

  world.Scenes().LoadScene(0);
  world.StepFrame();
  EXPECT_FALSE(oldRef);
  // The old keeper has to give up the role when its scene goes. Otherwise the new one would count
  // as a second registrant and be destroyed.
  ASSERT_NE(Keeper::Instance(), nullptr);
  EXPECT_EQ(Keeper::Instance()->gameObject().Scene(), world.Scenes().ActiveSceneId());
}

TEST(Singleton, CreateNewNamesItsObjectReadably) {
  RegisterGameComponents();
  engine::SteppingWorld world;
  // A registered component's object takes the registered name; without one it falls back to the
  // C++ type name.
  EXPECT_EQ(Common::Utils::CreateNew()->gameObject().Name(), "Common.Utils");            // as scene files name it
  EXPECT_EQ(Keeper::CreateNew()->gameObject().Name(), "(anonymous namespace)::Keeper");  // not registered
}

TEST(Singleton, PublisherSingletonOnlyWarnsAboutASecondInstance) {
  engine::SteppingWorld world;
  engine::LogCapture capture;
  engine::Log::SetEcho(false);
  Popup& first = world.CreateObject("a").AddComponent<Popup>();
  world.CreateObject("b").AddComponent<Popup>();
  engine::Log::SetEcho(true);
  // A second instance would be destroyed at the end of a frame, so the count below means something
  // only after a step.
  world.StepFrame();
  EXPECT_EQ(Popup::Instance(), &first);
  EXPECT_TRUE(capture.Contains("[Singleton] Trying to instantiate a second instance of a singleton class."));
  EXPECT_EQ(world.FindObjectsOfType<Popup>().size(), 2u);
}

TEST(Singleton, PersistentOnceKeepsOnlyTheFirstCopy) {
  engine::SteppingWorld world;
  world.Scenes().SetBuildList({{0, "Boot", ""}});
  world.Scenes().SetLoader([](engine::World& w, const engine::SceneInfo&) {
    w.CreateObject("services").AddComponent<Brimlark::Scripts::PersistentOnce>();
    return true;
  });
  world.Scenes().LoadScene(0);
  world.StepFrame();
  world.Scenes().LoadScene(0);  // brings back a second copy
  world.StepFrame();
  // One more frame lets the removal of the second copy finish before the count.
  world.StepFrame();
  const auto copies = world.FindObjectsOfType<Brimlark::Scripts::PersistentOnce>();
  ASSERT_EQ(copies.size(), 1u);
  // The surviving copy lives in the persistent scene, which is why loading a scene does not remove
  // it.
  EXPECT_EQ(copies[0]->gameObject().Scene(), engine::kPersistentScene);
}

// A payload type of this file's own gives a channel that is not registered yet, so the count of
// channels can be compared before and after.
struct Ping {
  int value;
};

TEST(GlobalEvents, ChannelRegistersOnceAndDeliversToSubscribers) {
  int received = 0;
  GlobalEvents<Ping>::Handler handler = [&](Ping p) { received += p.value; };
  const size_t before = GlobalEventsMaitenance::globalEvents().size();

  GlobalEvents<Ping>::Happened.Subscribe(handler);
  // Subscribing the same handler twice makes it run twice: 2 × 2 = 4.
  GlobalEvents<Ping>::Happened.Subscribe(handler);
  GlobalEvents<Ping>::Call(Ping{2});
  EXPECT_EQ(received, 4);
  GlobalEvents<Ping>::Happened.Unsubscribe(handler);
  GlobalEvents<Ping>::Happened.Unsubscribe(handler);
  // Subscribing again after the channel has emptied must not register it a second time.
  GlobalEvents<Ping>::Happened.Subscribe(handler);
  EXPECT_EQ(GlobalEventsMaitenance::globalEvents().size(), before + 1);
  // The channel outlives this test and the handler refers to a local variable, so it must not stay
  // subscribed.
  GlobalEvents<Ping>::Happened.Unsubscribe(handler);
  GlobalEvents<Ping>::Call(Ping{5});  // nobody listens
  EXPECT_EQ(received, 4);
}

}  // namespace
