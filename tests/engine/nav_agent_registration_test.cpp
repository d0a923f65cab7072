/*
 * Loads a level from JSON text and checks that its components work with no setup beyond
 * registration. Instantiating the parsed template bakes the surface, and an agent described in the
 * same text then walks across the result. The template is instantiated a second time while the
 * first copy is still in the world, so the two copies' navigation data can be compared.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_registration.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/physics/physics_registration.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// Two 4 x 3 rooms side by side with a doorway at the back of the wall between them (the wall's front part is a box
// turned a quarter), and an enemy in the first room.
constexpr const char* kLevel = R"({"root": {"name": "Level", "components": [
    {"type": "NavSurface", "fields": {"bakeKey": "levels/two_rooms.json"}}],
  "children": [
    {"name": "Floor", "position": [4, -0.1, 0], "scale": [8, 0.2, 3], "components": [
      {"type": "BoxCollider"}, {"type": "NavWalkable"}]},
    {"name": "Room volume", "position": [2, 1.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 3, 3]}}, {"type": "NavWalkable"}]},
    {"name": "West wall", "position": [0, 1.4, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [0.2, 2.8, 3]}}, {"type": "NavObstacle"}]},
    {"name": "East wall", "position": [8, 1.4, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [0.2, 2.8, 3]}}, {"type": "NavObstacle"}]},
    {"name": "Inner wall", "position": [4, 1.4, -0.7], "rotation": [0, 90, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [1.6, 2.8, 0.2]}}, {"type": "NavObstacle"}]},
    {"name": "Enemy", "position": [2, 0, -1], "components": [
      {"type": "NavAgent", "fields": {"speed": 2, "angularSpeed": 90, "acceleration": 4, "stoppingDistance": 0.05}}]},
    {"name": "Statue", "position": [2, 0, 1], "components": [
      {"type": "NavAgent", "fields": {"speed": -1, "acceleration": -2}}]}
  ]}})";

TEST(NavRegistration, LevelFilesBakeTheirFloorsAndWalkTheirAgents) {
  Log::SetEcho(false);
  // The JSON names component types and fields as strings, so both registrations come before the
  // template is parsed and instantiated.
  RegisterPhysicsComponents();
  RegisterNavigationComponents();
  SteppingWorld world;
  const auto level = world.Assets().ParseTemplate(kLevel, "two_rooms.json");
  ASSERT_TRUE(level) << level.Error().Text();
  const auto first = Instantiate(world, **level);
  ASSERT_TRUE(first) << first.Error().Text();
  const NavSurface& surface = *(*first)->GetComponent<NavSurface>();
  // No frame has been stepped yet: instantiating the level is enough to bake the mesh and register
  // it.
  ASSERT_TRUE(surface.Instance().IsValid());
  EXPECT_FALSE(world.Navigation().IsOnMesh(Vec3(2.0f, 1.5f, 0.0f), 0.5f)) << "a trigger is not floor";

  NavAgent& enemy = *(*first)->transform().Find("Enemy")->gameObject().GetComponent<NavAgent>();
  EXPECT_EQ(enemy.Speed(), 2.0f);
  EXPECT_EQ(enemy.AngularSpeed(), 90.0f);
  EXPECT_EQ(enemy.Acceleration(), 4.0f);
  EXPECT_EQ(enemy.StoppingDistance(), 0.05f);
  const NavAgent& statue = *(*first)->transform().Find("Statue")->gameObject().GetComponent<NavAgent>();
  // The file gives speed -1 and acceleration -2; both read back as 0.
  EXPECT_EQ(statue.Speed(), 0.0f) << "out-of-range values from a file are brought into range";
  EXPECT_EQ(statue.Acceleration(), 0.0f);

  // The straight line from (2, 0, -1) to (6, 0, -1) is blocked: the inner wall is 1.6 long,
  // centred at z = -0.7, and so covers z from -1.5 to 0.1. A complete path has to go round through
  // the gap behind it.
  ASSERT_TRUE(enemy.SetDestination(Vec3(6.0f, 0.0f, -1.0f)));
  EXPECT_EQ(enemy.PathStatus(), NavPathStatus::Complete);
  // A generous limit: the detour is about 5 units, roughly 3 s at speed 2, while 600 frames are 10
  // s.
  ASSERT_TRUE(world.StepUntil([&] { return !enemy.HasPath(); }, 600));
  EXPECT_LE(glm::distance(enemy.transform().Position(), enemy.Destination()), 0.1f);

  // The same level loaded again uses the first bake.
  const auto second = Instantiate(world, **level);
  ASSERT_TRUE(second) << second.Error().Text();
  // Compares pointers, not contents, so an equal mesh baked a second time would fail here.
  EXPECT_EQ((*second)->GetComponent<NavSurface>()->Data(), surface.Data());
  Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
