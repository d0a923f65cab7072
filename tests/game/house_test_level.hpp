#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/core_components.hpp"
#include "game/game_layers.hpp"
#include "game/house/house_components.hpp"

namespace house_test {

using Json = nlohmann::json;

// Fixtures of the house tests live in tests/game/data/house.
inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// An object of a template: a name, a position and components given as {type, fields} pairs; `extra` adds keys such
// as "tag", "layer", "rotation" or "children".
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

// A trigger volume with its relay, on the layer that taps pass through.
inline Json Volume(const std::string& name, const engine::Vec3& position, const engine::Vec3& size) {
  return Node(name, position, {Box(size, true), Component("Common.CollisionEvents")}, {{"layer", "Ignore Raycast"}});
}

// A small moving body with `tag` ("Player", "Enemy", ...) and any further components: what walks through volumes.
inline Json Body(const std::string& name, const std::string& tag, const engine::Vec3& position,
                 Json components = Json::array()) {
  components.push_back(Box({0.5f, 0.5f, 0.5f}));
  components.push_back(Component("Rigidbody"));
  return Node(name, position, components, {{"tag", tag}});
}

// A stepping world with the engine's and the game's component types known and the game's layers named, reading
// assets from the test data folder. Levels are JSON templates, instantiated the way the game instantiates its own.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest() : world({.assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    engine::RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterHouseComponents();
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

  template <class T>
  T& Get(engine::GameObject& root, const std::string& path) {
    T* found = Object(root, path).GetComponent<T>();
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }

  // Puts `object` at `position` and lets a frame pass, so that the physics reports what it entered and left.
  void MoveTo(engine::GameObject& object, const engine::Vec3& position) {
    object.transform().SetPosition(position);
    world.StepFrame();
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
};

}  // namespace house_test
