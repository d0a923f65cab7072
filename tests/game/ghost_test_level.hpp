#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_registration.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics_registration.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/core_components.hpp"
#include "game/game_layers.hpp"
#include "game/ghost/ghost_components.hpp"

namespace ghost_test {

using Json = nlohmann::json;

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

  engine::SteppingWorld world;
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

inline Json Box(const engine::Vec3& size, bool trigger = false) {
  return Component("BoxCollider", {{"size", {size.x, size.y, size.z}}, {"isTrigger", trigger}});
}

}  // namespace ghost_test
