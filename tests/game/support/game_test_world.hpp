#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/math/math.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/ghost/player_controller.hpp"
#include "tests/game/support/template_json.hpp"
#include "tests/game/support/test_spoilable.hpp"

// What every game test stands on: a world that knows the game, templates placed the way the game places its levels,
// and the pointer driven the way a finger drives it. Whatever a fixture cannot do (a file or template that does not
// load, a path or component that is not there, no main camera) throws std::runtime_error with the reason, so the
// test fails there instead of going on with half a level.
namespace game_test {

using engine::Vec3;

// tests/game/data: every folder's fixtures ("enemy/house.json", "ghost/ghost.json", ...).
std::filesystem::path DataRoot();

// Parses `file` (a template's JSON, {"root": ...}) as the file `nameForErrors` and instantiates it in `world`;
// answers the root object.
engine::GameObject& PlaceTemplate(engine::World& world, const Json& file, std::string_view nameForErrors);

// The state an animator plays, or the one it is fading into; "" without a controller.
std::string PlayingState(const engine::Animator& animator);

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f);

// A stepping world (fixed 1/60 s frames) reading the test data, with every engine and game component type registered
// (and TestSpoilable as "Test.Spoilable"), the game's layers named and the log captured from the start.
class GameWorldTest : public ::testing::Test {
 protected:
  explicit GameWorldTest(uint64_t seed = 0);

  // The JSON of a test data file.
  Json ReadJson(std::string_view path);
  // Places a whole template file's JSON; `nameForErrors` stands for its file name.
  engine::GameObject& Place(const Json& file, std::string_view nameForErrors);
  // Places a template given as its root object.
  engine::GameObject& Build(const Json& rootObject, std::string_view nameForErrors = "level.json");

  // The object at a slash-separated path below `root` ("House/Kitchen"), and a component on it.
  engine::GameObject& Object(engine::GameObject& root, std::string_view path);
  template <class T>
  T& Get(engine::GameObject& root, std::string_view path) {
    T* component = Object(root, path).GetComponent<T>();
    if (!component)
      throw std::runtime_error(std::string(path) + " has no " + engine::TypeRegistry::Global().DisplayName(typeid(T)));
    return *component;
  }

  // The ghost of the levels (ghost/ghost.json), placed with its root at `at`.
  Player::Controller& SpawnGhost(const Vec3& at);

  // The screen pixel at which the main camera sees a world point.
  engine::Vec2 ScreenPointOf(const Vec3& point);
  // A press of the pointer on the screen point where the main camera sees `point`, released a frame later.
  void Tap(const Vec3& point);
  // A press on a screen pixel, released a frame later.
  void TapScreen(engine::Vec2 pixel);

  engine::SteppingWorld world;
  engine::LogCapture log;
};

// A level file of the test data that each test may edit (`level`, the file's JSON) before Build() places it, as a
// level designer edits the file. Paths of the edits and of Object() and Get() are below the level's root.
class LevelFileTest : public GameWorldTest {
 protected:
  explicit LevelFileTest(std::string path);

  Json& NodeJson(std::string_view path) { return NodeAt(level, path); }
  Json& FieldsOf(std::string_view path, std::string_view type) { return game_test::FieldsOf(level, path, type); }
  void RemoveComponent(std::string_view path, std::string_view type) { game_test::RemoveComponent(level, path, type); }
  void RemoveObject(std::string_view path) { game_test::RemoveObject(level, path); }

  // Places the level, as the game places a level template; `root` is its root object from then on.
  void Build();
  using GameWorldTest::Build;

  engine::GameObject& Object(std::string_view path) { return GameWorldTest::Object(*root, path); }
  using GameWorldTest::Object;
  template <class T>
  T& Get(std::string_view path) {
    return GameWorldTest::Get<T>(*root, path);
  }
  using GameWorldTest::Get;

  Json level;
  engine::GameObject* root = nullptr;

 private:
  std::string levelPath_;
};

}  // namespace game_test
