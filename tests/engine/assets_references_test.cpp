/*
 * Checks that path strings in a template become references to the right objects, components and
 * interfaces of each instance, and when Awake and OnEnable run relative to that. Two component
 * types refer to each other by path, and their Awake methods append to a shared log. The log
 * therefore shows both the order of the calls and whether a reference was set at that moment. Text
 * is parsed into a template first, and one template can then be instantiated several times.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

using ::testing::ElementsAre;

// What Awake saw, in the order the Awakes ran.
std::vector<std::string> g_awakeLog;

// Not a component type itself, so a Ref to it has to find a component on the named object that
// implements it, which here is Lamp.
class Switchable {
 public:
  virtual ~Switchable() = default;
  virtual void Toggle() = 0;
};

class Lamp : public Behaviour, public Switchable {
 public:
  template <class B>
  static void Describe(B& b) {
    b.Field("_room", &Lamp::room_);
  }
  void Toggle() override { on_ = !on_; }
  bool on_ = false;
  Ref<GameObject> room_;

 protected:
  void Awake() override {
    // The parentheses limit the choice to the ending, so the object's name is logged whether or
    // not the reference is set.
    g_awakeLog.push_back(gameObject().Name() + (room_ ? " sees " + room_->Name() : " sees nothing"));
  }
  // Counted apart from Awake because a disabled component on an active object wakes without being
  // enabled.
  void OnEnable() override { ++enables_; }

 public:
  int enables_ = 0;
};

class Room : public Behaviour {
 public:
  template <class B>
  static void Describe(B& b) {
    b.Field("_lamp", &Room::lamp_);
    b.Field("_switch", &Room::switch_);
    b.Field("_door", &Room::door_);
  }
  Ref<Lamp> lamp_;
  Ref<Switchable> switch_;
  Ref<Transform> door_;

 protected:
  void Awake() override {
    g_awakeLog.push_back(gameObject().Name() + (lamp_ ? " sees " + lamp_->gameObject().Name() : " sees nothing"));
    // The attic room in a test below sets no `_switch`, so the reference may be null here. The
    // toggle reaches into another component during Awake, which the test on Awake order relies on.
    if (switch_) switch_->Toggle();
  }
};

class AssetReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Global().Register<Lamp>("Test.Lamp");
    TypeRegistry::Global().Register<Room>("Test.Room");
    g_awakeLog.clear();
  }

  // ASSERT macros cannot be used in a function that returns a value, so a failure is reported here
  // and null is returned. Callers must assert on the result before they use it.
  std::shared_ptr<const Template> Parse(std::string_view json) {
    auto parsed = world_.Assets().ParseTemplate(json, "house.json");
    EXPECT_TRUE(parsed) << parsed.Error().Text();
    return parsed ? *parsed : nullptr;
  }

  SteppingWorld world_;
};

// The room refers forward to a lamp that the file lists after it; the lamp refers back up to the room.
constexpr std::string_view kHouse = R"({"root": {"name": "House", "children": [
  {"name": "Room 1", "components": [{"type": "Test.Room", "fields": {
      "_lamp": "House/Room 1/Lamp", "_switch": "House/Room 1/Lamp", "_door": "House/Room 1/Door"}}],
   "children": [
     {"name": "Lamp", "components": [{"type": "Test.Lamp", "fields": {"_room": "House/Room 1"}}]},
     {"name": "Door"}]}]}})";

TEST_F(AssetReferences, PathsResolveToTheObjectComponentOrInterfaceOfThisInstance) {
  auto house = Parse(kHouse);
  ASSERT_TRUE(house);
  // Two instances of one template show that paths are resolved inside each copy: a search by name
  // through the whole world could hand the second room the first lamp.
  auto first = Instantiate(world_, *house);
  auto second = Instantiate(world_, *house);
  ASSERT_TRUE(first && second);

  for (GameObject* root : {*first, *second}) {
    Transform* room = root->transform().Find("Room 1");
    ASSERT_NE(room, nullptr);
    const Room& r = *room->gameObject().GetComponent<Room>();
    Lamp* lamp = room->Find("Lamp")->gameObject().GetComponent<Lamp>();
    EXPECT_EQ(r.lamp_.Get(), lamp);
    // Switchable is the second base of Lamp, so the cast picks out the interface part of the
    // object, which need not start at the lamp's own address.
    EXPECT_EQ(r.switch_.Get(), static_cast<Switchable*>(lamp));
    EXPECT_EQ(r.door_.Get(), room->Find("Door"));
    EXPECT_EQ(lamp->room_.Get(), &room->gameObject());
  }
}

TEST_F(AssetReferences, AwakeRunsInFileOrderWithEveryReferenceResolved) {
  auto house = Parse(kHouse);
  ASSERT_TRUE(house);
  auto root = Instantiate(world_, *house);
  ASSERT_TRUE(root);
  // The room is first in the file and already sees a lamp listed after it, so references are
  // resolved for the whole tree before the first Awake, not object by object.
  EXPECT_THAT(g_awakeLog, ElementsAre("Room 1 sees Lamp", "Lamp sees Room 1"));
  // The room's Awake toggled the lamp through the interface reference before the lamp's own Awake ran.
  EXPECT_TRUE((*root)->transform().Find("Room 1/Lamp")->gameObject().GetComponent<Lamp>()->on_);
}

TEST_F(AssetReferences, InactiveObjectsAndTheirChildrenWaitForActivation) {
  auto house = Parse(R"({"root": {"name": "House", "children": [
    {"name": "Attic", "active": false,
     "components": [{"type": "Test.Room", "fields": {"_lamp": "House/Attic/Lamp"}}],
     "children": [{"name": "Lamp", "components": [{"type": "Test.Lamp"}]}]},
    {"name": "Hall", "components": [{"type": "Test.Lamp", "enabled": false}]}]}})");
  ASSERT_TRUE(house);
  auto root = Instantiate(world_, *house);
  ASSERT_TRUE(root);
  // The disabled lamp in the hall wakes but is not enabled; nothing in the attic runs.
  EXPECT_THAT(g_awakeLog, ElementsAre("Hall sees nothing"));
  EXPECT_EQ((*root)->transform().Find("Hall")->gameObject().GetComponent<Lamp>()->enables_, 0);

  (*root)->transform().Find("Attic")->gameObject().SetActive(true);
  EXPECT_THAT(g_awakeLog, ElementsAre("Hall sees nothing", "Attic sees Lamp", "Lamp sees nothing"));
}

TEST_F(AssetReferences, UnderAParentTheTemplateTakesItsPlaceAndActivity) {
  auto lamp = Parse(R"({"root": {"name": "Lamp", "position": [1, 0, 0],
                        "components": [{"type": "Test.Lamp"}]}})");
  ASSERT_TRUE(lamp);
  GameObject& shelf = world_.CreateObject("Shelf");
  shelf.transform().SetPosition({10, 2, 0});
  GameObject& closed = world_.CreateObject("Closed Box");
  // The box must be inactive before the lamp is built under it, because that is what holds the
  // lamp's Awake back.
  closed.SetActive(false);

  auto onShelf = Instantiate(*lamp, shelf.transform());
  auto inBox = Instantiate(world_, *lamp, &closed.transform());
  ASSERT_TRUE(onShelf && inBox);
  EXPECT_EQ((*onShelf)->transform().Parent(), &shelf.transform());
  // The position in the file is relative to the parent: 10 + 1 gives 11 along x, and the 2 along y
  // comes from the shelf.
  EXPECT_EQ((*onShelf)->transform().Position(), Vec3(11, 2, 0));
  EXPECT_THAT(g_awakeLog, ElementsAre("Lamp sees nothing"));  // only the one on the shelf
}

TEST_F(AssetReferences, SiblingsMayShareANameUntilAReferenceNeedsIt) {
  const std::string_view twins = R"({"root": {"name": "House", "children": [
    {"name": "Room"}, {"name": "Room"},
    {"name": "Lamp", "components": [{"type": "Test.Lamp", "fields": {"_room": %s}}]}]}})";
  // Puts a JSON value in place of the "%s" marker, which is plain text here and not a format
  // string. A path must therefore bring its own quotes, while null goes in bare.
  auto text = [&](std::string_view ref) {
    std::string out(twins);
    out.replace(out.find("%s"), 2, ref);
    return out;
  };
  EXPECT_TRUE(world_.Assets().ParseTemplate(text("null"), "twins.json"));
  auto ambiguous = world_.Assets().ParseTemplate(text(R"("House/Room")"), "twins.json");
  // The clash is found while parsing, and neither of the two rooms is picked silently.
  ASSERT_FALSE(ambiguous);
  EXPECT_EQ(ambiguous.Error().Text(),
            "twins.json: House/Lamp: Test.Lamp._room: path \"House/Room\" is ambiguous: 2 objects are named "
            "\"Room\" under \"House\"");
}

}  // namespace
}  // namespace engine
