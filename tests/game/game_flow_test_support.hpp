#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/type_registry.hpp"
#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "game/core/contracts.hpp"
#include "tests/game/support/game_test_world.hpp"

namespace game_flow_test {

using game_test::Component;
using game_test::Json;
using game_test::Node;
using game_test::TestSpoilable;

// Something that stops while a mini-game runs; it counts the calls.
class TestPausable : public engine::Behaviour, public Common::IPausable {
 public:
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  void Pause() override { ++paused; }
  void Resume() override { ++resumed; }

  int paused = 0;
  int resumed = 0;
};

// The game flow's levels and catalogues (game_flow/...) built from templates, with TestPausable known as
// "GameFlowTest.Pausable".
class GameFlowTest : public game_test::GameWorldTest {
 protected:
  explicit GameFlowTest(uint64_t seed = 0) : GameWorldTest(seed) {
    engine::TypeRegistry::Global().Register<TestPausable>("GameFlowTest.Pausable");
  }
};

// What a haunted test level holds besides the house, the enemy and its waypoint.
struct HauntedLevelContents {
  int maxFearAmount = 3;
  int spoilables = 3;
  bool enemy = true;
  // Extra objects under the level's root.
  Json extras = Json::array();
};

// A level as the game's levels are made, in one template: a floor the enemy walks on (baked by the root's
// NavSurface), one room around everything (out of the taps' way), the main camera, a tappable switch ("Level/Switch"),
// the enemy with its animator (game_flow/enemy_animator.json: "Scared" lasts 1.5 s) and one waypoint, the spoilable
// vases "Level/Vase 1" … (1.5 units apart to the enemy's left, each looked at from a spot in front of it) and the level
// rules. The ghost and the game scene's Common.Utils are built apart, by HauntedLevelTest.
inline Json HauntedLevel(const HauntedLevelContents& contents) {
  Json children = Json::array({
      Node("Ground", {0, -0.1f, 0}, {Component("BoxCollider", {{"size", {30, 0.2, 8}}}), Component("NavWalkable")},
           {{"tag", "Floor"}}),
      Node("Room", {0, 0, 0},
           {Component("BoxCollider", {{"isTrigger", true}, {"center", {0, 2, 0}}, {"size", {30, 4, 8}}}),
            Component("Common.Room", {{"_collider", "Level/Room"}})},
           {{"layer", "Ignore Raycast"}}),
      Node("Camera", {0, 1.5f, -12}, {Component("Camera")}, {{"tag", "MainCamera"}}),
      Node("Switch", {6, 1, 0}, {Component("BoxCollider", {{"size", {1, 1, 1}}}), Component("Common.Clickable")}),
      Node("Waypoint", {3, 0, 0}, {Component("Enemy.Locomotion.Waypoint")}),
  });
  if (contents.enemy) {
    children.push_back(Node("Enemy", {0, 0, 0},
                            {Component("Enemy.Controller", {{"_maxFearAmount", contents.maxFearAmount}}),
                             Component("Enemy.Locomotion.Movement", {{"_waypoints", {"Level/Waypoint"}}}),
                             Component("NavAgent", {{"speed", 6}, {"acceleration", 50}})},
                            {{"tag", "Enemy"},
                             {"children",
                              {Node("Model", {0, 0, 0},
                                    {Component("Animator", {{"controller", "game_flow/enemy_animator.json"}}),
                                     Component("Enemy.AnimationCallbacks")})}}}));
  }
  for (int i = 1; i <= contents.spoilables; ++i) {
    const std::string name = "Vase " + std::to_string(i);
    children.push_back(Node(name, {-1.5f * static_cast<float>(i), 0.5f, 1},
                            {Component("Test.Spoilable", {{"_destination", "Level/" + name + "/Spot"}})},
                            {{"children", {Node("Spot", {0, -0.5f, -1})}}}));
  }
  for (const Json& extra : contents.extras) children.push_back(extra);
  return Node("Level", {0, 0, 0}, {Component("Level"), Component("NavSurface"), Component("Managers.LevelManager")},
              {{"children", children}});
}

// The game scene's deferred-call service, the ghost (tests/game/data/ghost/ghost.json) standing on the floor at
// x = 8, and then a haunted level.
class HauntedLevelTest : public GameFlowTest {
 protected:
  // Builds the surroundings and then the level, whose root object is `root` from then on.
  engine::GameObject& BuildLevel(const HauntedLevelContents& contents = {}) {
    BuildSurroundings();
    root = &Build(HauntedLevel(contents));
    return *root;
  }

  // Everything but the level.
  void BuildSurroundings() {
    Build({{"name", "Game"}, {"components", {Component("Common.Utils")}}});
    SpawnGhost({8, 0.5f, 0});
  }

  // The spoilable "Vase <number>" of the level.
  TestSpoilable& Vase(int number) { return Get<TestSpoilable>(*root, "Vase " + std::to_string(number)); }

  engine::GameObject* root = nullptr;
};

}  // namespace game_flow_test
