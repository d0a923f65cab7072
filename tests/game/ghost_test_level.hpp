#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_registration.hpp"
#include "engine/anim/animator.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics_registration.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/contracts.hpp"
#include "game/core/core_components.hpp"
#include "game/game_layers.hpp"
#include "game/ghost/ghost_components.hpp"
#include "game/ghost/player_controller.hpp"

namespace ghost_test {

using Json = nlohmann::json;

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

// The ghost's fixtures (its template and animator controller) live in tests/game/data/ghost.
inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// A stepping world with the engine's and the game's component types known and the game's layers named, reading
// assets from the test data folder. Levels are JSON templates, instantiated the way the game instantiates its own.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest() : world({.assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    engine::RegisterAnimationComponents();
    RegisterCoreComponents();
    RegisterGhostComponents();
    engine::TypeRegistry::Global().Register<TestPossessable>("Test.Possessable");
    DefineGameLayers(world.Layers());
  }

  // Instantiates a template given as its root object.
  engine::GameObject& Build(const Json& root) {
    auto parsed = world.Assets().ParseTemplate(Json{{"root", root}}.dump(), "level.json");
    EXPECT_TRUE(parsed) << parsed.Error().Text();
    auto built = engine::Instantiate(world, **parsed);
    EXPECT_TRUE(built) << built.Error().Text();
    return **built;
  }

  engine::GameObject& Object(engine::GameObject& root, const std::string& path) {
    engine::Transform* found = root.transform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->gameObject();
  }

  // The ghost of the levels (ghost/ghost.json), placed at `at`. Its flights keep to depth 0.
  Player::Controller& SpawnGhost(const engine::Vec3& at) {
    auto text = world.Assets().ReadText("ghost/ghost.json");
    EXPECT_TRUE(text) << text.Error().Text();
    Json root = Json::parse(*text)["root"];
    root["position"] = {at.x, at.y, at.z};
    engine::GameObject& ghost = Build(root);
    ghostObject = &ghost;
    return *ghost.GetComponent<Player::Controller>();
  }

  // A press of the pointer on the screen point where the main camera sees `point`, released a frame later.
  void Tap(const engine::Vec3& point) {
    engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 pixel = camera->WorldToScreenPoint(point);
    world.Pointer().SetPointer(true, {pixel.x, pixel.y});
    world.StepFrame();
    world.Pointer().SetPointer(false, {pixel.x, pixel.y});
    world.StepFrame();
  }

  // Effects and animation of the ghost spawned last.
  engine::ParticleEffect& Effect(const std::string& name) {
    return *Object(*ghostObject, name + " Effect").GetComponent<engine::ParticleEffect>();
  }
  std::vector<std::string> PlayingEffects() {
    std::vector<std::string> playing;
    for (const char* name : {"Idle", "Movement", "Possession", "Unpossession", "Death"})
      if (Effect(name).IsPlaying()) playing.emplace_back(name);
    return playing;
  }
  std::string AnimationState() {
    const auto* animator = Object(*ghostObject, "Model").GetComponent<engine::Animator>();
    const engine::AnimationState* state = animator->IsInTransition() ? animator->NextState() : animator->CurrentState();
    return state ? state->name : "";
  }

  engine::SteppingWorld world;
  engine::GameObject* ghostObject = nullptr;
};

// The main camera of the tap tests: 10 units in front of the house, looking at it.
inline Json CameraNode(const engine::Vec3& at = {0, 1.5f, -10}) {
  return {{"name", "Camera"},
          {"tag", "MainCamera"},
          {"position", {at.x, at.y, at.z}},
          {"components", {{{"type", "Camera"}}}}};
}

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

inline Json Box(const engine::Vec3& size, bool trigger = false) {
  return Component("BoxCollider", {{"size", {size.x, size.y, size.z}}, {"isTrigger", trigger}});
}

}  // namespace ghost_test
