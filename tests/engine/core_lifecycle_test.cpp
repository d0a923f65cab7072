/*
 * Steps a world frame by frame and compares the order of lifecycle calls with an expected list.
 * Recorder components append to one journal shared by the whole file, and taking the journal also
 * empties it, so each comparison covers only what happened since the last take. Hooks on Recorder
 * let a test create or destroy objects from inside a callback, where the ordering rules matter
 * most.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

std::vector<std::string> g_journal;

// Writes every lifecycle call it receives to the journal as "<object>.<call>".
class Recorder : public Behaviour {
 public:
  // Each hook runs after its own call is noted, so whatever the hook causes appears later in the
  // journal than the call that caused it.
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onStart;
  std::function<void(Recorder&)> onDestroy;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }

 private:
  // Entries carry the name of the owning object, so objects within a test need different names to
  // be told apart.
  void Note(const char* call) { g_journal.push_back(Name() + "." + call); }
};

class Lifecycle : public ::testing::Test {
 protected:
  // The world of an earlier test notes its OnDestroy calls while being torn down, after that
  // test's body has ended. Clearing here keeps them out of this one.
  Lifecycle() { g_journal.clear(); }
  // Calls that ignore the result use this to drop the entries made during set-up.
  std::vector<std::string> TakeJournal() { return std::exchange(g_journal, {}); }
  SteppingWorld world;
};

using Journal = std::vector<std::string>;

TEST_F(Lifecycle, FrameOrderIsStartUpdateLateUpdateInCreationOrder) {
  // Awake and OnEnable run inside AddComponent, before any frame is stepped, which is why a's pair
  // comes before b's.
  world.CreateObject("a").AddComponent<Recorder>();
  world.CreateObject("b").AddComponent<Recorder>();
  EXPECT_EQ(TakeJournal(), (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

  // Each phase finishes for all objects before the next begins. Start appears only in the first
  // frame.
  world.StepFrame();
  EXPECT_EQ(TakeJournal(), (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  world.StepFrame();
  EXPECT_EQ(TakeJournal(), (Journal{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, BehaviourCreatedDuringUpdateStartsNextFrame) {
  auto& spawner = world.CreateObject("spawner").AddComponent<Recorder>();
  spawner.onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    world.CreateObject("child").AddComponent<Recorder>();
  };
  // The child wakes at once, in the middle of the spawner's Update, but gets neither Update nor
  // LateUpdate in this frame. Its Start comes first in the next one.
  world.StepFrame();
  EXPECT_EQ(TakeJournal(), (Journal{"spawner.Awake", "spawner.OnEnable", "spawner.Start", "spawner.Update",
                                    "child.Awake", "child.OnEnable", "spawner.LateUpdate"}));
  world.StepFrame();
  EXPECT_EQ(TakeJournal(),
            (Journal{"child.Start", "spawner.Update", "child.Update", "spawner.LateUpdate", "child.LateUpdate"}));
}

TEST_F(Lifecycle, BehaviourCreatedDuringStartStartsInTheSamePass) {
  auto& spawner = world.CreateObject("spawner").AddComponent<Recorder>();
  // Unlike creation during Update, this happens while the start pass is still running. The pass
  // picks up the newcomer, which then also gets Update and LateUpdate in the same frame.
  spawner.onStart = [&](Recorder&) { world.CreateObject("late").AddComponent<Recorder>(); };
  TakeJournal();
  world.StepFrame();
  EXPECT_EQ(TakeJournal(), (Journal{"spawner.Start", "late.Awake", "late.OnEnable", "late.Start", "spawner.Update",
                                    "late.Update", "spawner.LateUpdate", "late.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForActivationToAwake) {
  GameObject& object = world.CreateObject("o");
  // The object has to be inactive before the component is added, since adding to an active object
  // would call Awake immediately.
  object.SetActive(false);
  auto& recorder = object.AddComponent<Recorder>();
  world.StepFrame();
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_FALSE(recorder.IsAwake());

  object.SetActive(true);
  EXPECT_EQ(TakeJournal(), (Journal{"o.Awake", "o.OnEnable"}));
  // Awake happens once in a lifetime, so switching off and on again repeats only the OnDisable and
  // OnEnable pair.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(TakeJournal(), (Journal{"o.OnDisable", "o.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeButKeepsActiveSelf) {
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  child.AddComponent<Recorder>();
  TakeJournal();

  // ActiveSelf is the child's own flag and stays set, while ActiveInHierarchy also depends on its
  // ancestors. The parent has no Recorder, so only the child's calls are journalled.
  parent.SetActive(false);
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_EQ(TakeJournal(), (Journal{"child.OnDisable"}));

  child.transform().SetParent(nullptr);  // out from under the inactive parent: active again
  EXPECT_TRUE(child.ActiveInHierarchy());
  EXPECT_EQ(TakeJournal(), (Journal{"child.OnEnable"}));
}

TEST_F(Lifecycle, DisabledBehaviourStartsWhenFirstEnabled) {
  auto& recorder = world.CreateObject("o").AddComponent<Recorder>();
  // Awake and OnEnable have already run by now, but Start has not. Disabling holds it back for the
  // two frames below, until the first frame after enabling.
  recorder.SetEnabled(false);
  TakeJournal();
  world.StepFrames(2);
  EXPECT_TRUE(TakeJournal().empty());
  recorder.SetEnabled(true);
  world.StepFrame();
  EXPECT_EQ(TakeJournal(), (Journal{"o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"}));
}

TEST_F(Lifecycle, DeferredDestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject& a = world.CreateObject("a");
  auto& recorder = a.AddComponent<Recorder>();
  // The plain references dangle once the object is destroyed, so the checks after the frame go
  // through these Refs, which then read empty.
  Ref<Recorder> ref = recorder;
  Ref<GameObject> objectRef = a;
  world.StepFrame();
  TakeJournal();

  recorder.onUpdate = [&](Recorder& self) { world.Destroy(self.gameObject()); };
  world.StepFrame();
  // Still updated through the rest of the frame, then disabled and destroyed.
  EXPECT_EQ(TakeJournal(), (Journal{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(objectRef, nullptr);
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenParentsFirst) {
  GameObject& parent = world.CreateObject("parent");
  parent.AddComponent<Recorder>();
  GameObject& child = world.CreateObject("child", &parent.transform());
  child.AddComponent<Recorder>();
  Ref<GameObject> childRef = child;
  TakeJournal();
  // The whole subtree is disabled before the first OnDestroy, and both passes visit the parent
  // before the child. No frame has to be stepped for this.
  world.DestroyImmediate(parent);
  EXPECT_EQ(TakeJournal(), (Journal{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
  EXPECT_FALSE(childRef);
}

TEST_F(Lifecycle, OnDestroyOnlyForObjectsThatWereActiveOnce) {
  GameObject& never = world.CreateObject("never");
  // Deactivating before the component is added means that Awake never runs, and without Awake
  // there is no OnDestroy to match it.
  never.SetActive(false);
  never.AddComponent<Recorder>();
  world.Destroy(never);
  world.StepFrame();
  EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  GameObject& o = world.CreateObject("o");
  auto& recorder = o.AddComponent<Recorder>();
  Ref<Recorder> ref = recorder;
  TakeJournal();
  world.Destroy(recorder);
  EXPECT_TRUE(ref);  // not before the end of the frame
  // The component still goes through a full frame, its first Start included, before the queued
  // destruction is carried out.
  world.StepFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(TakeJournal(), (Journal{"o.Start", "o.Update", "o.LateUpdate", "o.OnDisable", "o.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyRequestedFromOnDestroyTakesEffectInTheSameFlush) {
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  b.AddComponent<Recorder>();
  Ref<GameObject> bRef = b;
  // This request arrives while the destruction of a is being carried out. The flush must also
  // handle entries added during its run, because only one frame is stepped before b is checked.
  a.AddComponent<Recorder>().onDestroy = [&](Recorder&) { world.Destroy(b); };
  world.Destroy(a);
  world.StepFrame();
  EXPECT_FALSE(bRef);
}

TEST_F(Lifecycle, RefToAReusedSlotStaysEmpty) {
  Ref<GameObject> old = world.CreateObject("old");
  world.DestroyImmediate(*old.Get());
  GameObject& fresh = world.CreateObject("fresh");  // may take the freed slot
  // Whichever slot the new object lands in, the old handle must not come back to life as a
  // reference to it.
  EXPECT_FALSE(old);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(Lifecycle, WorldTeardownDestroysEverything) {
  // The fixture's own world is alive too, so the check compares against this starting count and
  // not against zero.
  const uint32_t before = Object::LiveCount();
  {
    SteppingWorld inner;
    inner.CreateObject("x").AddComponent<Recorder>();
    inner.StepFrame();
  }
  EXPECT_EQ(Object::LiveCount(), before);
  EXPECT_EQ(TakeJournal().back(), "x.OnDestroy");
}

}  // namespace
}  // namespace engine
