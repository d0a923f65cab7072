/*
 * Checks that the render system lists the enabled components of active objects, with renderers in
 * the order they were enabled. Tests add components to a stepping world, change them by enabling,
 * activation or destruction, and read the lists again. The lists belong to a world, so a new world
 * must start with empty ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/lamp.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// Copies the list as it stands, so it can be compared with a vector of the expected pointers,
// order included.
std::vector<Renderer*> DrawList(World& world) {
  const auto list = RenderSystem::Of(world).Renderers();
  return {list.begin(), list.end()};
}

TEST(RenderSystem, ListsEnabledRenderersOfActiveObjectsInEnableOrder) {
  SteppingWorld world;
  GameObject& room = world.CreateObject("room");
  Renderer& wall = world.CreateObject("wall", &room.transform()).AddComponent<MeshRenderer>();
  Renderer& ghost = world.CreateObject("ghost").AddComponent<SkinnedMeshRenderer>();
  Renderer& hidden = world.CreateObject("hidden").AddComponent<MeshRenderer>();
  hidden.SetEnabled(false);
  EXPECT_EQ(DrawList(world), (std::vector<Renderer*>{&wall, &ghost}));

  room.SetActive(false);  // the wall goes with its parent
  EXPECT_EQ(DrawList(world), (std::vector<Renderer*>{&ghost}));
  room.SetActive(true);
  hidden.SetEnabled(true);
  // The wall left the list with its room and joined again at the end, so it now follows the ghost
  // although it was created first. The hidden renderer was enabled last and comes last.
  EXPECT_EQ(DrawList(world), (std::vector<Renderer*>{&ghost, &wall, &hidden}));

  world.Destroy(ghost.gameObject());
  // Destroy gets a frame to take effect before the list is read, unlike DestroyImmediate in the
  // next test.
  world.StepFrame();
  EXPECT_EQ(DrawList(world), (std::vector<Renderer*>{&wall, &hidden}));
}

// Leaving is cheap for a run of renderers leaving in the order they came (a level's destruction) and must keep the
// order of the others whatever the order of leaving, re-joining included.
TEST(RenderSystem, RenderersLeavingInAnyOrderKeepTheOthersInOrder) {
  SteppingWorld world;
  GameObject& level = world.CreateObject("level");
  std::vector<Renderer*> r;
  for (int i = 0; i < 7; ++i) r.push_back(&world.CreateObject("r", &level.transform()).AddComponent<MeshRenderer>());
  Renderer& outside = world.CreateObject("outside").AddComponent<MeshRenderer>();

  // The list starts as r0 to r6, then outside. These three leave r0, r4, r5, r6, outside; r2 then
  // joins at the end, and taking out r6 and r0 gives the order expected below.
  for (int i : {1, 2, 3}) r[i]->SetEnabled(false);
  r[2]->SetEnabled(true);  // joins at the end, before anything read the list
  r[6]->SetEnabled(false);
  r[0]->SetEnabled(false);
  EXPECT_EQ(DrawList(world), (std::vector<Renderer*>{r[4], r[5], &outside, r[2]}));
  // Leaves from back to front, the reverse of the order in which they joined.
  r[5]->SetEnabled(false);
  r[4]->SetEnabled(false);
  EXPECT_EQ(DrawList(world), (std::vector<Renderer*>{&outside, r[2]}));

  // The list becomes outside, r2, r0, r1, r3, r4, r5, r6, so the level's renderers no longer stand
  // in creation order when they are all destroyed together.
  for (int i : {0, 1, 3, 4, 5, 6}) r[i]->SetEnabled(true);
  world.DestroyImmediate(level);
  EXPECT_EQ(DrawList(world), (std::vector<Renderer*>{&outside}));
}

TEST(RenderSystem, ListsEveryKindOfRenderingComponent) {
  SteppingWorld world;
  // One object carries all four components, so a single SetActive(false) at the end has to empty
  // each remaining list.
  GameObject& object = world.CreateObject("everything");
  Camera& camera = object.AddComponent<Camera>();
  Lamp& lamp = object.AddComponent<Lamp>();
  ParticleEffect& effect = object.AddComponent<ParticleEffect>();
  AudioSource& source = object.AddComponent<AudioSource>();
  RenderSystem& system = RenderSystem::Of(world);
  EXPECT_EQ(system.Cameras().size(), 1u);
  EXPECT_EQ(system.Cameras()[0], &camera);
  ASSERT_EQ(system.Lamps().size(), 1u);
  EXPECT_EQ(system.Lamps()[0], &lamp);
  ASSERT_EQ(system.ParticleEffects().size(), 1u);
  EXPECT_EQ(system.ParticleEffects()[0], &effect);
  ASSERT_EQ(system.AudioSources().size(), 1u);
  EXPECT_EQ(system.AudioSources()[0], &source);

  // A lamp is switched off by disabling it.
  lamp.SetEnabled(false);
  EXPECT_TRUE(system.Lamps().empty());
  object.SetActive(false);
  EXPECT_TRUE(system.Cameras().empty());
  EXPECT_TRUE(system.ParticleEffects().empty());
  EXPECT_TRUE(system.AudioSources().empty());
}

TEST(RenderSystem, ANewWorldStartsWithNothingToDraw) {
  // The box and camera of the first round would turn up in the second if the lists were found by
  // the world's address and outlived it.
  for (int i = 0; i < 2; ++i) {
    SteppingWorld world;  // likely at the same address each time round
    EXPECT_TRUE(RenderSystem::Of(world).Renderers().empty());
    EXPECT_TRUE(RenderSystem::Of(world).Cameras().empty());
    world.CreateObject("box").AddComponent<MeshRenderer>();
    world.CreateObject("camera").AddComponent<Camera>();
  }
}

}  // namespace
}  // namespace engine
