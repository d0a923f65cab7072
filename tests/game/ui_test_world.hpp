#pragma once

#include <string>
#include <utility>

#include "engine/ui/rect_transform.hpp"
#include "tests/game/support/game_test_world.hpp"

namespace ui_test {

using game_test::Component;
using game_test::DataRoot;
using game_test::Json;
using game_test::ListOf;

// Interfaces are JSON templates instantiated as the game instantiates its own, and taps go through the engine's UI
// pass.
class UiTest : public game_test::GameWorldTest {
 protected:
  // A press at the centre of a UI object's rect, released a frame later: a click when a button is there.
  void TapUi(engine::GameObject& object) {
    TapScreen(object.GetComponent<engine::RectTransform>()->ScreenRect().Center());
  }
};

// An object of an interface template: a name and components given as {type, fields} pairs, without a position of its
// own; `extra` adds keys (position, children, active).
inline Json Node(const std::string& name, Json components = Json::array(), Json extra = Json::object()) {
  Json node = {{"name", name}, {"components", ListOf(std::move(components))}};
  node.update(extra);
  return node;
}

// A screen-filling canvas of 720 × 1280 units holding `children`.
inline Json CanvasNode(const std::string& name, Json children) {
  return Node(name, {Component("Canvas")}, {{"children", ListOf(std::move(children))}});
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
