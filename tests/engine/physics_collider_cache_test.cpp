// A collider keeps what it derives from the scene between steps (the body it belongs to, its shape in the world) and
// derives it again whenever what it depends on changes.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

TEST(PhysicsAttachedBody, FollowsTheBodiesAddedDestroyedAndReparentedAroundIt) {
  SteppingWorld world;
  GameObject& body = world.CreateObject("body");
  GameObject& part = world.CreateObject("part", &body.transform());
  const Collider& collider = part.AddComponent<BoxCollider>();
  GameObject& other = world.CreateObject("other");
  EXPECT_EQ(collider.AttachedRigidbody(), nullptr);

  Rigidbody& parentBody = body.AddComponent<Rigidbody>();  // on an ancestor, after the collider
  EXPECT_EQ(collider.AttachedRigidbody(), &parentBody);
  world.StepFrame();
  EXPECT_EQ(collider.AttachedRigidbody(), &parentBody);

  Rigidbody& ownBody = part.AddComponent<Rigidbody>();  // the nearest one wins
  EXPECT_EQ(collider.AttachedRigidbody(), &ownBody);
  world.DestroyImmediate(ownBody);
  EXPECT_EQ(collider.AttachedRigidbody(), &parentBody);

  Rigidbody& otherBody = other.AddComponent<Rigidbody>();
  part.transform().SetParent(&other.transform());
  EXPECT_EQ(collider.AttachedRigidbody(), &otherBody);
  part.transform().SetParent(nullptr);
  EXPECT_EQ(collider.AttachedRigidbody(), nullptr);
  part.transform().SetParent(&body.transform());
  world.Destroy(parentBody);  // deferred: still the body until the end of the frame
  EXPECT_EQ(collider.AttachedRigidbody(), &parentBody);
  world.StepFrame();
  EXPECT_EQ(collider.AttachedRigidbody(), nullptr);
}

// Every change the shape depends on, each on a collider whose shape was read just before.
TEST(PhysicsCurrentShape, IsTheWorldShapeAfterEveryChangeOfTheChainOrTheFields) {
  SteppingWorld world;
  GameObject& house = world.CreateObject("house");
  GameObject& room = world.CreateObject("room", &house.transform());
  GameObject& other = world.CreateObject("other");
  other.transform().SetLocalPosition({50, 0, 0});
  BoxCollider& box = world.CreateObject("box", &room.transform()).AddComponent<BoxCollider>();
  SphereCollider& ball = world.CreateObject("ball", &room.transform()).AddComponent<SphereCollider>();

  const struct {
    const char* change;
    std::function<void()> apply;
  } kChanges[] = {
      {"nothing", [] {}},
      {"the root moves",
       [&] {
         house.transform().SetPosition({1, 2, 3});
       }},
      {"the parent turns",
       [&] {
         room.transform().SetLocalEulerAngles({0, 30, 0});
       }},
      {"the parent scales",
       [&] {
         room.transform().SetLocalScale({2, 1, 3});
       }},
      {"the object itself turns",
       [&] {
         box.transform().Rotate({0, 0, 1}, 45);
       }},
      {"the centre",
       [&] {
         box.SetCenter({0, 1, 0});
       }},
      {"the size",
       [&] {
         box.SetSize({2, 2, 2});
       }},
      {"the radius", [&] { ball.SetRadius(2); }},
      {"a new parent",
       [&] {
         box.transform().SetParent(&other.transform(), /*keepWorld=*/false);
         ball.transform().SetParent(&other.transform(), /*keepWorld=*/false);
       }},
      {"the new parent moves",
       [&] {
         other.transform().SetPosition({-5, 0, 0});
       }},
  };
  for (const auto& change : kChanges) {
    SCOPED_TRACE(change.change);
    (void)box.CurrentWorldShape();
    (void)ball.CurrentWorldShape();
    change.apply();
    for (const Collider* collider : {static_cast<const Collider*>(&box), static_cast<const Collider*>(&ball)}) {
      const Bounds expected = collider->WorldBounds();
      const Bounds current = collider->CurrentWorldBounds();
      EXPECT_EQ(current.min, expected.min) << collider->Name();
      EXPECT_EQ(current.max, expected.max) << collider->Name();
      EXPECT_EQ(BoundsOf(collider->CurrentWorldShape()).min, expected.min) << collider->Name();
    }
  }
}

}  // namespace
}  // namespace engine
