#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/render/particle_effect.hpp"
#include "game/core/contracts.hpp"
#include "game/ghost/player_controller.hpp"
#include "tests/game/support/game_test_world.hpp"

namespace ghost_test {

using game_test::Box;
using game_test::Component;
using game_test::ExpectNear;
using game_test::Json;
using game_test::Node;

// Something the ghost can possess, as the interactables are: it counts the ghost's calls and can run a reaction
// when possessed (a hiding place hides the ghost, a scaring object spoils itself and lets the ghost out).
class TestPossessable : public engine::Behaviour, public Player::IPossessable {
 public:
  engine::Transform& Destination() override { return _destination ? *_destination : transform(); }
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  void OnPossessed() override {
    ++possessed;
    if (onPossessed) onPossessed();
  }
  void OnUnpossessed() override { ++unpossessed; }

  template <class B>
  static void Describe(B& b) {
    b.Field("_destination", &TestPossessable::_destination);
  }

  int possessed = 0;
  int unpossessed = 0;
  std::function<void()> onPossessed;

 private:
  engine::Ref<engine::Transform> _destination;
};

// Houses built as JSON templates in each test, with TestPossessable known as "Test.Possessable", and the ghost of the
// levels (ghost/ghost.json) whose effects and animation the tests watch.
class LevelTest : public game_test::GameWorldTest {
 protected:
  LevelTest() { engine::TypeRegistry::Global().Register<TestPossessable>("Test.Possessable"); }

  // The ghost of the levels, placed at `at`. Its flights keep to depth 0.
  Player::Controller& SpawnGhost(const engine::Vec3& at) {
    Player::Controller& ghost = GameWorldTest::SpawnGhost(at);
    ghostObject = &ghost.gameObject();
    return ghost;
  }

  // Effects and animation of the ghost spawned last.
  engine::ParticleEffect& Effect(const std::string& name) {
    return Get<engine::ParticleEffect>(*ghostObject, name + " Effect");
  }
  std::vector<std::string> PlayingEffects() {
    std::vector<std::string> playing;
    for (const char* name : {"Idle", "Movement", "Possession", "Unpossession", "Death"})
      if (Effect(name).IsPlaying()) playing.emplace_back(name);
    return playing;
  }
  std::string AnimationState() { return game_test::PlayingState(Get<engine::Animator>(*ghostObject, "Model")); }

  engine::GameObject* ghostObject = nullptr;
};

// The main camera of the tap tests: 10 units in front of the house, looking at it.
inline Json CameraNode(const engine::Vec3& at = {0, 1.5f, -10}) {
  return {{"name", "Camera"},
          {"tag", "MainCamera"},
          {"position", {at.x, at.y, at.z}},
          {"components", {{{"type", "Camera"}}}}};
}

// The tappable floor of the tap tests, its top at y = 0, 40 wide and 4 deep.
inline Json TappableFloorNode() {
  return Node("Floor", {0, -0.05f, 0}, {Box({40, 0.1f, 4}), Component("Common.Clickable")}, {{"tag", "Floor"}});
}

// A room of a house built under a root object named "House": a dark lamp and a trigger volume 10 wide and 4 high
// standing on the floor at `x`.
inline Json RoomNode(const std::string& name, float x) {
  const std::string path = "House/" + name;
  return Node(name, {x, 0, 0},
              {Component("Common.Room", {{"_directionalLight", path + "/Lamp"},
                                         {"_collider", path + "/Volume"},
                                         {"_roomCollisionEvents", path + "/Volume"},
                                         {"_modelGO", path + "/Model"}})},
              {{"children",
                {Node("Lamp", {0, 3.5f, 0}, {Component("Lamp")}),
                 Node("Volume", {0, 2, 0}, {Box({10, 4, 4}, true), Component("Common.CollisionEvents")},
                      {{"layer", "Ignore Raycast"}}),
                 Node("Model", {0, 0, 0})}}});
}

}  // namespace ghost_test
