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
#include "engine/ui/rect_transform.hpp"
#include "game/core/core_components.hpp"
#include "game/game_layers.hpp"
#include "game/ui/ui_components.hpp"

namespace ui_test {

using Json = nlohmann::json;

// The interface's fixtures (the coin template) live in tests/game/data/ui.
inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// A stepping world with the engine's and the game's component types known and the game's layers named. Interfaces
// are JSON templates instantiated as the game instantiates its own, and taps go through the engine's UI pass.
class UiTest : public ::testing::Test {
 protected:
  UiTest() : world({.assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    engine::RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterUiGameComponents();
    DefineGameLayers(world.Layers());
  }

  // Instantiates a template given as its root object.
  engine::GameObject& Build(const Json& root) {
    auto parsed = world.Assets().ParseTemplate(Json{{"root", root}}.dump(), "ui.json");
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
    T* component = Object(root, path).GetComponent<T>();
    EXPECT_NE(component, nullptr) << path;
    return *component;
  }

  // A press at the centre of a UI object's rect, released a frame later: a click when a button is there.
  void TapUi(engine::GameObject& object) {
    const engine::Vec2 centre = object.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    world.Pointer().SetPointer(true, centre);
    world.StepFrame();
    world.Pointer().SetPointer(false, centre);
    world.StepFrame();
  }

  engine::SteppingWorld world;
};

// An object of a template: a name and components given as {type, fields} pairs; `extra` adds keys (position,
// children, active).
inline Json Node(const std::string& name, Json components = Json::array(), Json extra = Json::object()) {
  Json node = {{"name", name}, {"components", components}};
  node.update(extra);
  return node;
}

inline Json Component(const std::string& type, Json fields = Json::object()) {
  return {{"type", type}, {"fields", fields}};
}

// A screen-filling canvas of 720 × 1280 units holding `children`.
inline Json CanvasNode(const std::string& name, Json children) {
  return Node(name, {Component("Canvas")}, {{"children", children}});
}

// A 200 × 100 button at (x, y) from the canvas centre, with an Image, an engine Button and the game's button
// component `type` with `fields`.
inline Json ButtonNode(const std::string& name, const std::string& type, Json fields = Json::object(), float x = 0,
                       float y = 0) {
  return Node(name,
              {Component("RectTransform", {{"sizeDelta", {200, 100}}}), Component("Image"), Component("Button"),
               Component(type, fields)},
              {{"position", {x, y, 0}}});
}

}  // namespace ui_test
