#pragma once

#include <string_view>

#include "tests/game/support/game_test_world.hpp"

namespace minigame_test {

using engine::Vec3;
using game_test::Component;
using game_test::Json;
using game_test::Node;

// The mini-games' fixtures (level files, render textures, masks, materials) live in tests/game/data/minigames. A
// test builds one template at a time; Object() and Get() paths are below its root. The pointer is driven through
// the main camera, as a finger on the screen would, and may be held across frames.
class MiniGameTest : public game_test::GameWorldTest {
 protected:
  engine::GameObject& Build(const Json& rootObject, std::string_view nameForErrors = "level.json") {
    root = &GameWorldTest::Build(rootObject, nameForErrors);
    return *root;
  }
  engine::GameObject& Place(const Json& file, std::string_view nameForErrors) {
    root = &GameWorldTest::Place(file, nameForErrors);
    return *root;
  }

  engine::GameObject& Object(std::string_view path) { return GameWorldTest::Object(*root, path); }
  template <class T>
  T& Get(std::string_view path) {
    return GameWorldTest::Get<T>(*root, path);
  }

  // Holds the pointer on the world point for the next frame (pressing it if it was up).
  void HoldOn(const Vec3& point) {
    world.Pointer().SetPointer(true, ScreenPointOf(point));
    world.StepFrame();
  }
  void Release() {
    world.Pointer().SetPointer(false, world.Pointer().PointerPosition());
    world.StepFrame();
  }

  engine::GameObject* root = nullptr;
};

}  // namespace minigame_test
