#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/math/math.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/core_components.hpp"
#include "game/enemy/enemy_components.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/game_flow_components.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/game_layers.hpp"
#include "game/ghost/ghost_components.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/house_components.hpp"
#include "game/house/room.hpp"
#include "game/interactables/interactables_components.hpp"

namespace interactables_test {

using Json = nlohmann::json;
using engine::Vec3;

inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// Front faces of the tappable furniture, a point on the floor's top near its front edge, and a point of the sky above
// the house where a tap hits nothing.
inline const Vec3 kVase{2, 0.5f, 0.7f};
inline const Vec3 kWardrobe{6, 1, 0.7f};
inline Vec3 FloorAt(float x) {
  return {x, 0, -1.2f};
}
inline const Vec3 kSky{4, 5, 5};

// The house of interactables/house.json, seen from a camera 20 units in front of it: one floor (a tappable slab,
// top at y 0, z −1.5 … 1.5) of two dark rooms, the Parlour (x 0 … 4) and the Bedroom (x 4 … 8), with a doorway
// trigger of the Bedroom at x 3.3 … 3.9, inside the Parlour. The ghost floats at (1, 1, 0) in the Parlour. The Vase,
// a scaring object, stands in the Parlour at (2, 0.5, 1) and is reached from (2, 0, 0); the Wardrobe, a hiding place
// with eyes and a particle effect, stands in the Bedroom at (6, 1, 1) and is entered from (6, 0, 0). Both show the
// "wood" material, highlighted as "glow". The enemy idles at waypoint A (1, 0, −1) in the Parlour; B is at (7, 0, −1)
// in the Bedroom, and both make it wait 1000 s before walking on, so it moves only when something is spoiled or a
// test sends it. The camera follows the ghost closely.
//
// Each test may edit `level` (the file's JSON) before Build(), as a level designer edits the file.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest() : world({.assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    engine::RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterHouseComponents();
    RegisterGhostComponents();
    RegisterEnemyComponents();
    RegisterGameFlowComponents();
    RegisterInteractablesComponents();
    DefineGameLayers(world.Layers());
    auto text = world.Assets().ReadText("interactables/house.json");
    EXPECT_TRUE(text) << text.Error().Text();
    level = Json::parse(*text);
  }

  // The JSON object at a slash-separated path below the root ("Furniture/Vase").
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

  // Places the level, as the game places a level template, and lets its first frame run.
  void Build() {
    auto parsed = world.Assets().ParseTemplate(level.dump(), "interactables/house.json");
    ASSERT_TRUE(parsed) << parsed.Error().Text();
    auto built = engine::Instantiate(world, **parsed);
    ASSERT_TRUE(built) << built.Error().Text();
    root = *built;
    world.StepFrame();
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

  Player::Controller& Ghost() { return Get<Player::Controller>("Ghost"); }
  Enemy::Controller& EnemyController() { return Get<Enemy::Controller>("Enemy"); }
  Common::Room& Room(std::string_view name) { return Get<Common::Room>("House/Ground floor/" + std::string(name)); }
  Managers::LevelManager& Rules() { return *Managers::LevelManager::Instance(); }
  // The name of the material a renderer draws, "" for none.
  std::string MaterialOf(std::string_view path) {
    const auto& material = Get<engine::MeshRenderer>(path).SharedMaterial();
    return material ? material->Name() : "";
  }
  std::string SkinnedMaterialOf(std::string_view path) {
    const auto& material = Get<engine::SkinnedMeshRenderer>(path).SharedMaterial();
    return material ? material->Name() : "";
  }

  // A press of the pointer on the screen point where the main camera sees `point`, released a frame later.
  void Tap(const Vec3& point) {
    engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    const Vec3 pixel = camera->WorldToScreenPoint(point);
    world.Pointer().SetPointer(true, {pixel.x, pixel.y});
    world.StepFrame();
    world.Pointer().SetPointer(false, {pixel.x, pixel.y});
    world.StepFrame();
  }
  // Taps the Wardrobe and waits until the ghost is inside it.
  void HideInWardrobe() {
    Tap(kWardrobe);
    ASSERT_TRUE(world.StepUntil([&] { return Ghost().GetState() == Player::State::Hidden; }, 600));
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

}  // namespace interactables_test
