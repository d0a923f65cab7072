/*
 * Checks what the type registry knows about a component type: its fields and callable methods, its
 * bases and interfaces, and its name. A type's Describe hands its fields and methods to a builder,
 * and a derived type includes those of its base by calling the base's Describe. The tests then
 * look a type up by name or typeid, build it from a template, or invoke a method by string. The
 * registry is global, so registrations last from one test to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

using ::testing::ElementsAre;

class Haunted {
 public:
  virtual ~Haunted() = default;
};

// Fields and methods are private, as game components keep them; Describe reaches them from inside.
class Interactable : public Behaviour {
 public:
  template <class B>
  static void Describe(B& b) {
    b.Field("_cooldown", &Interactable::cooldown_);
    b.Method("OnPossessionFinished", &Interactable::OnPossessionFinished);
  }
  float Cooldown() const { return cooldown_; }
  // Shared by the methods of this class and of Radio, so it records their calls in one sequence.
  std::vector<std::string> calls;

 private:
  void OnPossessionFinished() { calls.push_back("OnPossessionFinished"); }
  float cooldown_ = 1;
};

class Radio : public Interactable, public Haunted {
 public:
  template <class B>
  static void Describe(B& b) {
    // Without this call Radio would lack `_cooldown` and OnPossessionFinished, as base members are
    // not added on their own. Calling it first puts the base's fields ahead of `_volume`.
    Interactable::Describe(b);
    b.Field("_volume", &Radio::volume_);
    b.Method("OnStatic", &Radio::OnStatic);
    // The name a method is called by need not be its C++ name: invoking "Describe" runs Status,
    // not this static function.
    b.Method("Describe", &Radio::Status);
  }
  int Volume() const { return volume_; }

 private:
  void OnStatic() { calls.push_back("OnStatic"); }
  int Status() const { return volume_; }  // a const method with a result is callable too
  int volume_ = 3;
};

// Not registered: a subclass of a registered type does not inherit its registration.
class LoudRadio : public Radio {};

class AssetRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.Register<Interactable>("Registry.Interactable");
    registry_.Register<Radio>("Registry.Radio");
  }

  TypeRegistry& registry_ = TypeRegistry::Global();
};

TEST_F(AssetRegistry, ADerivedTypeListsItsBaseFieldsFirst) {
  const ComponentType* radio = registry_.Find("Registry.Radio");
  ASSERT_NE(radio, nullptr);
  std::vector<std::string> names;
  for (const FieldInfo& field : radio->Fields()) names.push_back(field.Name());
  EXPECT_THAT(names, ElementsAre("_cooldown", "_volume"));

  SteppingWorld world;
  auto parsed = world.Assets().ParseTemplate(
      R"({"root": {"name": "Radio", "components": [{"type": "Registry.Radio",
          "fields": {"_cooldown": 2.5, "_volume": 11}}]}})",
      "radio.json");
  ASSERT_TRUE(parsed) << parsed.Error().Text();
  auto root = Instantiate(world, **parsed);
  ASSERT_TRUE(root);
  const Radio& built = *(*root)->GetComponent<Radio>();
  EXPECT_EQ(built.Cooldown(), 2.5f);
  EXPECT_EQ(built.Volume(), 11);
}

TEST_F(AssetRegistry, InvokeCallsOwnAndInheritedMethodsByName) {
  SteppingWorld world;
  GameObject& object = world.CreateObject("Radio");
  Radio& radio = object.AddComponent<Radio>();
  LoudRadio& loud = object.AddComponent<LoudRadio>();

  EXPECT_TRUE(registry_.Invoke(radio, "OnStatic"));
  EXPECT_TRUE(registry_.Invoke(radio, "OnPossessionFinished"));
  EXPECT_TRUE(registry_.Invoke(radio, "Describe"));
  EXPECT_FALSE(registry_.Invoke(radio, "OnExplode"));
  // LoudRadio inherits OnStatic in C++, but Invoke goes by the object's own type, which is not
  // registered. The result is false and nothing runs.
  EXPECT_FALSE(registry_.Invoke(loud, "OnStatic"));
  EXPECT_FALSE(registry_.Invoke(object.transform(), "OnStatic"));
  // Three calls succeeded but only two are listed, because Status adds nothing to the log.
  EXPECT_THAT(radio.calls, ElementsAre("OnStatic", "OnPossessionFinished"));
  EXPECT_TRUE(loud.calls.empty());
}

TEST_F(AssetRegistry, TypesKnowTheirBasesAndInterfacesWithoutAnInstance) {
  const ComponentType& radio = *registry_.Find("Registry.Radio");
  EXPECT_TRUE(radio.Is<Radio>());
  EXPECT_TRUE(radio.Is<Interactable>());
  EXPECT_TRUE(radio.Is<Haunted>());
  EXPECT_TRUE(radio.Is<Component>());
  // The relation runs upwards only: a type is its bases and interfaces, not its subclasses.
  EXPECT_FALSE(radio.Is<LoudRadio>());
  EXPECT_FALSE(registry_.Find("Registry.Interactable")->Is<Haunted>());
}

TEST_F(AssetRegistry, ANameBelongsToOneTypeAndATypeToOneName) {
  LogCapture log;
  // The two refusals below log errors on purpose, so echo is off until they are done. The checks
  // in between are EXPECTs; a failing ASSERT would leave the test early with echo still off.
  Log::SetEcho(false);
  EXPECT_TRUE(registry_.Register<Radio>("Registry.Radio"));
  EXPECT_EQ(registry_.Find("Registry.Radio")->Fields().size(), 2u);  // registering again adds nothing
  EXPECT_FALSE(registry_.Register<LoudRadio>("Registry.Radio"));
  EXPECT_FALSE(registry_.Register<Radio>("Registry.OtherRadio"));
  Log::SetEcho(true);
  // A refused registration leaves nothing behind, neither the new type nor the new name.
  EXPECT_EQ(registry_.Find(typeid(LoudRadio)), nullptr);
  EXPECT_EQ(registry_.Find("Registry.OtherRadio"), nullptr);
  // Each refusal logs one error, and the accepted repeat logs none.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

}  // namespace
}  // namespace engine
