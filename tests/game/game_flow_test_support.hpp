#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/contracts.hpp"
#include "game/core/core_components.hpp"
#include "game/enemy/enemy_components.hpp"
#include "game/game_flow/game_flow_components.hpp"
#include "game/game_layers.hpp"
#include "game/ghost/ghost_components.hpp"
#include "game/house/house_components.hpp"
#include "game/publisher/publisher_components.hpp"

namespace game_flow_test {

using Json = nlohmann::json;

// Fixtures (catalogues, level templates, animator controllers) live in tests/game/data; asset paths start with
// "game_flow/".
inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// Something the ghost spoiled, as a scaring object is once prepared: the enemy comes to its Destination.
class TestSpoilable : public engine::Behaviour, public Common::ISpoilableObject {
 public:
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  engine::Transform& Destination() override { return _destination ? *_destination : transform(); }
  void OnEnemyArrived(Enemy::Controller& /*controller*/) override { ++arrivals; }

  template <class B>
  static void Describe(B& b) {
    b.Field("_destination", &TestSpoilable::_destination);
  }

  int arrivals = 0;

 private:
  engine::Ref<engine::Transform> _destination;
};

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

// A stepping world reading the test data, with the engine's and the game flow's component types known and the game's
// layers named.
class GameFlowTest : public ::testing::Test {
 protected:
  explicit GameFlowTest(uint64_t seed = 0) : world({.seed = seed, .assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    engine::RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterGameFlowComponents();
    RegisterPublisherComponents();
    RegisterHouseComponents();
    RegisterGhostComponents();
    RegisterEnemyComponents();
    engine::TypeRegistry::Global().Register<TestSpoilable>("GameFlowTest.Spoilable");
    engine::TypeRegistry::Global().Register<TestPausable>("GameFlowTest.Pausable");
    DefineGameLayers(world.Layers());
  }

  // Instantiates a template given as its root object.
  engine::GameObject& Build(const Json& root) {
    auto parsed = world.Assets().ParseTemplate(Json{{"root", root}}.dump(), "scene.json");
    EXPECT_TRUE(parsed) << parsed.Error().Text();
    auto built = engine::Instantiate(world, **parsed);
    EXPECT_TRUE(built) << built.Error().Text();
    return **built;
  }

  // Presses the pointer where the main camera sees `point` and releases it a frame later.
  void Tap(const engine::Vec3& point) {
    engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 pixel = camera->WorldToScreenPoint(point);
    world.Pointer().SetPointer(true, {pixel.x, pixel.y});
    world.StepFrame();
    world.Pointer().SetPointer(false, {pixel.x, pixel.y});
    world.StepFrame();
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
};

// An object of a template: a name, a position and components given as {type, fields} pairs.
inline Json Node(const std::string& name, const engine::Vec3& position, Json components = Json::array(),
                 Json extra = Json::object()) {
  Json node = {{"name", name}, {"position", {position.x, position.y, position.z}}, {"components", components}};
  node.update(extra);
  return node;
}

inline Json Component(const std::string& type, Json fields = Json::object()) {
  return {{"type", type}, {"fields", fields}};
}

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
                            {Component("GameFlowTest.Spoilable", {{"_destination", "Level/" + name + "/Spot"}})},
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
  engine::GameObject& BuildLevel(const HauntedLevelContents& contents = {}) {
    BuildSurroundings();
    return Build(HauntedLevel(contents));
  }

  // Everything but the level.
  void BuildSurroundings() {
    Build({{"name", "Game"}, {"components", {Component("Common.Utils")}}});
    auto ghostText = world.Assets().ReadText("ghost/ghost.json");
    EXPECT_TRUE(ghostText) << ghostText.Error().Text();
    Json ghost = Json::parse(*ghostText)["root"];
    ghost["position"] = {8, 0.5, 0};
    Build(ghost);
  }
};

}  // namespace game_flow_test
