// A collider keeps the body it belongs to between steps, and finds it again whenever the hierarchy or the components
// around it change.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
