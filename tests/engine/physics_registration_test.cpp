/*
 * Parses a small scene from JSON text, instantiates it and steps one frame, to show that component
 * names in level data become colliders that work. RegisterPhysicsComponents runs before the parse,
 * so the names in the text have types to resolve to. A behaviour added to the trigger's object
 * then records who entered it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_registration.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

class EnterCounter : public Behaviour {
 public:
  // Keeps names rather than a count, so the test sees both who entered and how often.
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.Name()); }
  std::vector<std::string> entered;
};

TEST(PhysicsRegistration, LevelFilesBuildWorkingColliders) {
  RegisterPhysicsComponents();
  SteppingWorld world;
  const auto scene = world.Assets().ParseScene(R"({"roots": [
    {"name": "Room", "position": [10, 0, 0], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1.5, 0], "size": [4, 3, 2]}}]},
    {"name": "Ghost", "position": [10, 1, 0], "components": [
      {"type": "SphereCollider", "fields": {"center": [0, 0.5, 0], "radius": 0.25}},
      {"type": "Rigidbody"}]}
  ]})",
                                               "house.json");
  ASSERT_TRUE(scene) << scene.Error().Text();
  const auto roots = InstantiateRoots(world, **scene);
  ASSERT_TRUE(roots) << roots.Error().Text();
  ASSERT_EQ(roots->size(), 2u);
  GameObject& room = *(*roots)[0];
  GameObject& ghost = *(*roots)[1];

  const auto* box = room.GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  // Position plus center, then half the size either way: x is 10 + 0 ± 2, so 8 to 12, and y is 0 +
  // 1.5 ± 1.5, so 0 to 3.
  EXPECT_EQ(box->WorldBounds().min, Vec3(8, 0, -1));
  EXPECT_EQ(box->WorldBounds().max, Vec3(12, 3, 1));
  const auto* sphere = ghost.GetComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_FALSE(sphere->IsTrigger());
  EXPECT_EQ(sphere->Center(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(sphere->Radius(), 0.25f);
  EXPECT_NE(ghost.GetComponent<Rigidbody>(), nullptr);

  // The ghost's sphere is centered at (10, 1.5, 0), well inside the room's box, so a single step
  // must report exactly one entry.
  auto& counter = room.AddComponent<EnterCounter>();
  world.StepFrame();
  EXPECT_EQ(counter.entered, std::vector<std::string>{"Ghost"});
}

}  // namespace
}  // namespace engine
