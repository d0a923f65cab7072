// The world's frame lists: Update and LateUpdate visit only the behaviours that override them, Start only those that
// wait for it, and none of that may change what a behaviour sees or in which order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

std::vector<std::string> g_journal;
using Journal = std::vector<std::string>;

void Note(const Component& c, const char* call) {
  g_journal.push_back(c.Name() + "." + call);
}

// Overrides Update only.
class Updater : public Behaviour {
 public:
  std::function<void()> onUpdate;

 protected:
  void Start() override { Note(*this, "Start"); }
  void Update() override {
    Note(*this, "Update");
    // A copy: the call may destroy this behaviour, or replace the function.
    if (const std::function<void()> call = onUpdate) call();
  }
};

// Overrides LateUpdate only.
class LateUpdater : public Behaviour {
 protected:
  void LateUpdate() override { Note(*this, "LateUpdate"); }
};

// Overrides neither: it only starts.
class Quiet : public Behaviour {
 protected:
  void Start() override { Note(*this, "Start"); }
};

class FrameLists : public ::testing::Test {
 protected:
  FrameLists() { g_journal.clear(); }
  Journal Take() { return std::exchange(g_journal, {}); }
  SteppingWorld world;
};

TEST_F(FrameLists, EachPassReachesItsOwnBehavioursInCreationOrderFrameAfterFrame) {
  world.CreateObject("a").AddComponent<Quiet>();
  world.CreateObject("b").AddComponent<Updater>();
  world.CreateObject("c").AddComponent<LateUpdater>();
  world.CreateObject("d").AddComponent<Updater>();
  world.StepFrame();
  EXPECT_EQ(Take(), (Journal{"a.Start", "b.Start", "d.Start", "b.Update", "d.Update", "c.LateUpdate"}));
  for (int frame = 0; frame < 3; ++frame) {
    world.StepFrame();
    EXPECT_EQ(Take(), (Journal{"b.Update", "d.Update", "c.LateUpdate"}));
  }
}

TEST_F(FrameLists, SwitchedOffBehavioursComeBackAndLaterOnesStillStart) {
  Updater& b = world.CreateObject("b").AddComponent<Updater>();
  GameObject& late = world.CreateObject("late");
  late.SetActive(false);
  late.AddComponent<Updater>();  // waits inactive, never awake, for its Start
  world.StepFrame();
  Take();

  b.SetEnabled(false);
  world.StepFrame();
  EXPECT_EQ(Take(), Journal{});
  b.SetEnabled(true);
  late.SetActive(true);
  world.StepFrame();
  EXPECT_EQ(Take(), (Journal{"late.Start", "b.Update", "late.Update"}));
}

TEST_F(FrameLists, BehavioursCreatedOrDestroyedDuringUpdateKeepTheirTurns) {
  Updater& spawner = world.CreateObject("spawner").AddComponent<Updater>();
  Updater& doomed = world.CreateObject("doomed").AddComponent<Updater>();
  world.CreateObject("after").AddComponent<Updater>();
  world.StepFrame();
  Take();

  // Destroyed at once by an earlier Update: its own Update does not run; one created meanwhile starts next frame.
  Ref<Updater> doomedRef = doomed;
  spawner.onUpdate = [&] {
    spawner.onUpdate = nullptr;
    world.DestroyImmediate(doomed.gameObject());
    world.CreateObject("new").AddComponent<Updater>();
  };
  world.StepFrame();
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(Take(), (Journal{"spawner.Update", "after.Update"}));
  world.StepFrame();
  EXPECT_EQ(Take(), (Journal{"new.Start", "spawner.Update", "after.Update", "new.Update"}));

  // A behaviour destroying itself in its Update is simply gone from the next frame.
  Updater& self = world.CreateObject("self").AddComponent<Updater>();
  self.onUpdate = [&] { world.DestroyImmediate(self.gameObject()); };
  world.StepFrame();
  EXPECT_EQ(Take(), (Journal{"self.Start", "spawner.Update", "after.Update", "new.Update", "self.Update"}));
  world.StepFrame();
  EXPECT_EQ(Take(), (Journal{"spawner.Update", "after.Update", "new.Update"}));
}

// --- live components by type --------------------------------------------------------------------------------

// Lookups are answered from the world's live components by class: of a final type from its one class, of a base or
// an interface from every class that is one. Every probe of this fixture has the exact type Probe, so the two must
// agree.
class ProbeBase : public Behaviour {};
class Probe final : public ProbeBase {};

class LiveComponents : public FrameLists {
 protected:
  // Both answers, as the names of the objects found.
  static std::vector<std::string> Names(const std::vector<Probe*>& found) {
    std::vector<std::string> names;
    for (const Probe* p : found) names.push_back(p->Name());
    return names;
  }
  void ExpectLookupsAgree(const std::vector<std::string>& active, const std::vector<std::string>& all) {
    EXPECT_EQ(Names(world.FindObjectsOfType<Probe>()), active);
    EXPECT_EQ(Names(world.FindObjectsOfType<Probe>(true)), all);
    std::vector<Probe*> byBase;
    for (ProbeBase* p : world.FindObjectsOfType<ProbeBase>()) byBase.push_back(static_cast<Probe*>(p));
    EXPECT_EQ(Names(byBase), active);
    const Probe* first = world.FindObjectOfType<Probe>();
    EXPECT_EQ(first ? first->Name() : "", active.empty() ? "" : active.front());
    EXPECT_EQ(static_cast<const ProbeBase*>(first), world.FindObjectOfType<ProbeBase>());
  }
};

TEST_F(LiveComponents, FinalTypesAreFoundInCreationOrderWithTheirActivation) {
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  b.AddComponent<Probe>();
  a.AddComponent<Probe>();  // added later, but its object is older: it comes first
  GameObject& c = world.CreateObject("c");
  c.AddComponent<Probe>();
  ExpectLookupsAgree({"a", "b", "c"}, {"a", "b", "c"});

  a.SetActive(false);
  ExpectLookupsAgree({"b", "c"}, {"a", "b", "c"});
  EXPECT_EQ(world.FindObjectOfTypeWhere<Probe>([](const Probe& p) { return p.Name() != "b"; })->Name(), "c");
  EXPECT_EQ(world.FindObjectOfTypeWhere<Probe>([](const Probe&) { return false; }, true), nullptr);

  // A deferred destruction keeps the object findable until the end of the frame; an immediate one does not.
  world.Destroy(b);
  ExpectLookupsAgree({"b", "c"}, {"a", "b", "c"});
  world.DestroyImmediate(c);
  ExpectLookupsAgree({"b"}, {"a", "b"});
  world.StepFrame();
  ExpectLookupsAgree({}, {"a"});

  // Created in mid-frame (here, in an Update), found at once.
  world.CreateObject("spawner").AddComponent<Updater>().onUpdate = [&] {
    if (!world.FindObjectOfType<Probe>()) world.CreateObject("d").AddComponent<Probe>();
    ExpectLookupsAgree({"d"}, {"a", "d"});
  };
  world.StepFrame();
  ExpectLookupsAgree({"d"}, {"a", "d"});
}

TEST_F(LiveComponents, ASceneLoadLeavesOnlyWhatWasKept) {
  world.Scenes().SetBuildList({{0, "One", "one.json"}, {1, "Two", "two.json"}});
  world.Scenes().SetLoader([](World& w, const SceneInfo& scene) {
    w.CreateObject(scene.name).AddComponent<Probe>();
    return true;
  });
  world.Scenes().LoadScene(0);
  world.StepFrame();
  GameObject& kept = world.CreateObject("kept");
  world.CreateObject("kept child", &kept.transform()).AddComponent<Probe>();
  world.DontDestroyOnLoad(kept);
  ExpectLookupsAgree({"One", "kept child"}, {"One", "kept child"});

  world.Scenes().LoadScene(1);
  world.StepFrame();
  ExpectLookupsAgree({"kept child", "Two"}, {"kept child", "Two"});
}

// An interface of two unrelated classes, one of which also shares a base with Probe.
struct IProbed {
  virtual ~IProbed() = default;
};
class ProbeA : public ProbeBase, public IProbed {};
class ProbeB : public Behaviour, public IProbed {};

TEST_F(LiveComponents, BasesAndInterfacesAreFoundAcrossClassesInCreationOrder) {
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  ProbeB& bFirst = b.AddComponent<ProbeB>();
  ProbeA& bSecond = b.AddComponent<ProbeA>();
  Probe& aProbe = a.AddComponent<Probe>();  // added after b's, but a is the older object
  ProbeB& aProbed = a.AddComponent<ProbeB>();
  world.CreateObject("c").AddComponent<Quiet>();  // neither

  EXPECT_EQ(world.FindObjectsOfType<IProbed>(), (std::vector<IProbed*>{&aProbed, &bFirst, &bSecond}));
  EXPECT_EQ(world.FindObjectsOfType<ProbeBase>(), (std::vector<ProbeBase*>{&aProbe, &bSecond}));
  EXPECT_EQ(world.FindObjectOfType<IProbed>(), &aProbed);
  EXPECT_EQ(b.GetComponent<IProbed>(), &bFirst);
  EXPECT_EQ(b.GetComponents<IProbed>(), (std::vector<IProbed*>{&bFirst, &bSecond}));
  EXPECT_EQ(b.GetComponent<ProbeBase>(), &bSecond);
  EXPECT_EQ(world.FindObjectOfTypeWhere<IProbed>([&](const IProbed& p) { return &p != &aProbed && &p != &bFirst; }),
            &bSecond);

  a.SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<IProbed>(), &bFirst);
  EXPECT_EQ(world.FindObjectOfType<IProbed>(/*includeInactive=*/true), &aProbed);
  world.DestroyImmediate(b);
  EXPECT_EQ(world.FindObjectsOfType<IProbed>(), std::vector<IProbed*>{});
  EXPECT_EQ(world.FindObjectsOfType<IProbed>(true), std::vector<IProbed*>{&aProbed});
}

// Casts are remembered per class for a fixed number of classes; the classes numbered beyond them must still be
// answered right. Every other one of these is an IProbed.
struct NotProbed {};
template <int N>
class Numbered : public Behaviour, public std::conditional_t<N % 2 == 0, IProbed, NotProbed> {};

template <int First, int... N>
void AddNumbered(GameObject& object, std::integer_sequence<int, N...>) {
  (object.AddComponent<Numbered<First + N>>(), ...);
}

TEST_F(LiveComponents, CastsStayRightForClassesBeyondTheRememberedOnes) {
  constexpr int kClasses = 300;  // more than are remembered, whatever other tests numbered first
  GameObject& many = world.CreateObject("many");
  // In two halves: clang refuses a fold of more than 256 terms.
  AddNumbered<0>(many, std::make_integer_sequence<int, kClasses / 2>());
  AddNumbered<kClasses / 2>(many, std::make_integer_sequence<int, kClasses / 2>());
  const std::vector<IProbed*> found = many.GetComponents<IProbed>();
  ASSERT_EQ(found.size(), size_t{kClasses / 2});
  for (size_t i = 0; i < found.size(); ++i)
    EXPECT_EQ(found[i], dynamic_cast<IProbed*>(many.Components()[1 + 2 * i].get())) << i;  // after the Transform
  EXPECT_EQ(world.FindObjectsOfType<IProbed>(), found);
  EXPECT_GE(many.Components().back()->ClassId(), component_cast_detail::kRememberedClasses);
}

}  // namespace
}  // namespace engine
