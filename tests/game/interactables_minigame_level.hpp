#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/game_layers.hpp"
#include "game/game_setup.hpp"
#include "game/interactables/interactables_components.hpp"

namespace minigame_test {

using Json = nlohmann::json;
using engine::Vec3;

// The mini-games' fixtures (level files, render textures, masks, materials) live in tests/game/data/minigames.
inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// An object of a template: a name, a local position and components given as {type, fields} pairs; `extra` adds keys
// such as "active", "layer", "scale" or "children".
inline Json Node(const std::string& name, const Vec3& position, Json components = Json::array(),
                 Json extra = Json::object()) {
  Json node = {{"name", name}, {"position", {position.x, position.y, position.z}}, {"components", components}};
  node.update(extra);
  return node;
}

inline Json Component(const std::string& type, Json fields = Json::object()) {
  return {{"type", type}, {"fields", fields}};
}

// A stepping world that knows every engine and game component type and the game's layers, reading assets from the
// test data folder. Levels are placed the way the game places a level template; the pointer is driven through the
// main camera, as a finger on the screen would.
class MiniGameTest : public ::testing::Test {
 protected:
  MiniGameTest() : world({.assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    RegisterGameComponents();
    RegisterInteractablesComponents();
    DefineGameLayers(world.Layers());
  }

  // Places a template given as its root object; `nameForErrors` stands for its file name.
  engine::GameObject& Build(const Json& rootObject, std::string_view nameForErrors = "level.json") {
    return Place(Json{{"root", rootObject}}, nameForErrors);
  }
  // Places a whole template file's JSON.
  engine::GameObject& Place(const Json& file, std::string_view nameForErrors) {
    auto parsed = world.Assets().ParseTemplate(file.dump(), nameForErrors);
    EXPECT_TRUE(parsed) << parsed.Error().Text();
    auto built = engine::Instantiate(world, **parsed);
    EXPECT_TRUE(built) << built.Error().Text();
    root = *built;
    return **built;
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

  // The screen pixel at which the main camera sees a world point.
  engine::Vec2 Pixel(const Vec3& point) {
    const engine::Camera* camera = engine::Camera::Main(world);
    EXPECT_NE(camera, nullptr);
    const Vec3 screen = camera ? camera->WorldToScreenPoint(point) : Vec3{};
    return {screen.x, screen.y};
  }
  // Holds the pointer on the world point for the next frame (pressing it if it was up).
  void HoldOn(const Vec3& point) {
    world.Pointer().SetPointer(true, Pixel(point));
    world.StepFrame();
  }
  void Release() {
    world.Pointer().SetPointer(false, world.Pointer().PointerPosition());
    world.StepFrame();
  }
  // Presses on the world point and releases a frame later.
  void Tap(const Vec3& point) {
    HoldOn(point);
    Release();
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
  engine::GameObject* root = nullptr;
};

}  // namespace minigame_test
