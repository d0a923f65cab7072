#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/math/math.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/contracts.hpp"
#include "game/core/core_components.hpp"
#include "game/enemy/enemy_components.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/enemy/enemy_movement.hpp"
#include "game/game_flow/game_flow_components.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/game_layers.hpp"
#include "game/house/house_components.hpp"

namespace enemy_test {

using Json = nlohmann::json;
using engine::Vec3;

// A spoilable object as the interactables are, for the enemy to visit: the enemy looks at its node from its
// Destination (the "_destination" node, or the node itself). It counts the visits and can run a reaction.
class TestSpoilable : public engine::Behaviour, public Common::ISpoilableObject {
 public:
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  engine::Transform& Destination() override { return _destination ? *_destination : transform(); }
  void OnEnemyArrived(Enemy::Controller& controller) override {
    ++arrivals;
    if (onEnemyArrived) onEnemyArrived(controller);
  }

  template <class B>
  static void Describe(B& b) {
    b.Field("_destination", &TestSpoilable::_destination);
  }

  int arrivals = 0;
  std::function<void(Enemy::Controller&)> onEnemyArrived;

 private:
  engine::Ref<engine::Transform> _destination;
};

inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// The two-floor house of enemy/house.json: a ground floor of Kitchen (x 0 … 4, its lamp follows the enemy) and Hall
// (x 4 … 8), an upper floor of Bedroom and Study three units above, both floors entered at x 7, and navigation
// baked from their slabs. The enemy stands at (1, 0, 0) in the Kitchen, patrolling A (2, 0, 0) ⇄ B (6, 0, 0) with a
// delay of 2 s; C (2, 3, 0) → D (6, 3, 0) is a route upstairs. Three spoilable props: the Vase (seen from (3, 0, 0))
// in the Kitchen, the Clock (from (5.5, 0, 0)) in the Hall and the Painting (from (2.5, 3, 0)) in the Bedroom. The
// camera snaps to its goal every frame unless a test slows it.
//
// Each test adjusts `level` (the file's JSON) before Build(), the way a level designer would edit the file.
class EnemyLevelTest : public ::testing::Test {
 protected:
  EnemyLevelTest() : world({.assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    engine::RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterHouseComponents();
    RegisterGameFlowComponents();
    RegisterEnemyComponents();
    engine::TypeRegistry::Global().Register<TestSpoilable>("Test.Spoilable");
    DefineGameLayers(world.Layers());
    auto text = world.Assets().ReadText("enemy/house.json");
    EXPECT_TRUE(text) << text.Error().Text();
    level = Json::parse(*text);
  }

  // The JSON object at a slash-separated path below the root ("Route/A").
  Json& NodeJson(std::string_view path) {
    Json* node = &level["root"];
    while (!path.empty()) {
      const size_t slash = path.find('/');
      const std::string_view name = path.substr(0, slash);
      Json* child = nullptr;
      for (Json& candidate : (*node)["children"])
        if (candidate["name"] == name) child = &candidate;
      EXPECT_NE(child, nullptr) << name;
      node = child;
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return *node;
  }
  // The fields of the first component of `type` on the object at `path`.
  Json& FieldsOf(std::string_view path, std::string_view type) {
    for (Json& component : NodeJson(path)["components"])
      if (component["type"] == type) return component["fields"];
    ADD_FAILURE() << std::string(path) << " has no " << type;
    return level;
  }
  void RemoveComponent(std::string_view path, std::string_view type) {
    Json& components = NodeJson(path)["components"];
    for (auto it = components.begin(); it != components.end(); ++it) {
      if ((*it)["type"] == type) {
        components.erase(it);
        return;
      }
    }
    ADD_FAILURE() << std::string(path) << " has no " << type;
  }

  // Places the level, as the game places a level template.
  void Build() {
    auto parsed = world.Assets().ParseTemplate(level.dump(), "enemy/house.json");
    ASSERT_TRUE(parsed) << parsed.Error().Text();
    auto built = engine::Instantiate(world, **parsed);
    ASSERT_TRUE(built) << built.Error().Text();
    root = *built;
  }

  engine::GameObject& Object(std::string_view path) {
    engine::Transform* found = root->transform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->gameObject();
  }
  template <class T>
  T& Get(std::string_view path) {
    T* component = Object(path).GetComponent<T>();
    EXPECT_NE(component, nullptr) << path;
    return *component;
  }

  Enemy::Controller& EnemyController() { return Get<Enemy::Controller>("Enemy"); }
  Enemy::Locomotion::Movement& EnemyMovement() { return Get<Enemy::Locomotion::Movement>("Enemy"); }
  engine::NavAgent& EnemyAgent() { return Get<engine::NavAgent>("Enemy"); }
  engine::Animator& EnemyAnimator() { return Get<engine::Animator>("Enemy/Model"); }
  Vec3 EnemyPosition() { return Object("Enemy").transform().Position(); }
  TestSpoilable& Prop(std::string_view name) { return Get<TestSpoilable>("Props/" + std::string(name)); }
  void Spoil(std::string_view name) { Managers::LevelManager::Instance()->AddSpoiledObject(Prop(name)); }

  // The state the enemy's animator plays or is fading into.
  std::string AnimationState() {
    const engine::Animator& animator = EnemyAnimator();
    const engine::AnimationState* state = animator.IsInTransition() ? animator.NextState() : animator.CurrentState();
    return state ? state->name : "";
  }

  // Whether the enemy stands within the arrival distance of the world point (height differences of the navigation
  // surface included).
  bool EnemyAt(const Vec3& point) {
    return glm::distance(EnemyPosition(), point) <= Enemy::Locomotion::Movement::kArrivalThreshold;
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
  Json level;
  engine::GameObject* root = nullptr;
};

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace enemy_test
