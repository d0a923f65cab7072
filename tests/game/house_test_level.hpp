#pragma once

#include <string>
#include <utility>

#include "engine/math/math.hpp"
#include "tests/game/support/game_test_world.hpp"

namespace house_test {

using game_test::Box;
using game_test::Component;
using game_test::Json;
using game_test::ListOf;
using game_test::Node;

// A trigger volume with its relay, on the layer that taps pass through.
inline Json Volume(const std::string& name, const engine::Vec3& position, const engine::Vec3& size) {
  return Node(name, position, {Box(size, true), Component("Common.CollisionEvents")}, {{"layer", "Ignore Raycast"}});
}

// A small moving body with `tag` ("Player", "Enemy", ...) and any further components: what walks through volumes.
inline Json Body(const std::string& name, const std::string& tag, const engine::Vec3& position,
                 Json components = Json::array()) {
  Json list = ListOf(std::move(components));
  list.push_back(Box({0.5f, 0.5f, 0.5f}));
  list.push_back(Component("Rigidbody"));
  return Node(name, position, list, {{"tag", tag}});
}

// Houses built as JSON templates in each test, instantiated the way the game instantiates its own levels.
class LevelTest : public game_test::GameWorldTest {
 protected:
  // Puts `object` at `position` and lets a frame pass, so that the physics reports what it entered and left.
  void MoveTo(engine::GameObject& object, const engine::Vec3& position) {
    object.transform().SetPosition(position);
    world.StepFrame();
  }
};

}  // namespace house_test
