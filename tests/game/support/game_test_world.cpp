/*
 * Builds small game worlds for tests out of JSON and drives them with simulated taps. Every build
 * ends in PlaceTemplate, which turns the JSON into text, parses it as a template and instantiates
 * it. Setup problems are thrown as exceptions, so the helpers can return references and a broken
 * setup ends the test at once.
 */
#include "tests/game/support/game_test_world.hpp"

#include <stdexcept>
#include <utility>

#include "engine/assets/instantiate.hpp"
#include "engine/render/camera.hpp"
#include "game/game_layers.hpp"
#include "game/game_setup.hpp"

namespace game_test {

std::filesystem::path DataRoot() {
  // Climbs from tests/game/support to tests/game and enters data there, so the source tree must
  // still be at the path it was compiled from.
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

engine::GameObject& PlaceTemplate(engine::World& world, const Json& file, std::string_view nameForErrors) {
  auto parsed = world.Assets().ParseTemplate(file.dump(), nameForErrors);
  if (!parsed) throw std::runtime_error(parsed.Error().Text());
  auto built = engine::Instantiate(world, **parsed);
  if (!built) throw std::runtime_error(built.Error().Text());
  return **built;
}

std::string PlayingState(const engine::Animator& animator) {
  // During a transition the state being entered counts as playing; with no state at all the answer
  // is an empty string.
  const engine::AnimationState* state = animator.IsInTransition() ? animator.NextState() : animator.CurrentState();
  return state ? state->name : "";
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

GameWorldTest::GameWorldTest(uint64_t seed) : world({.seed = seed, .assetRoot = DataRoot()}) {
  engine::Log::SetEcho(false);
  // Component types and layers must be known before any template that names them is built.
  RegisterGameComponents();
  engine::TypeRegistry::Global().Register<TestSpoilable>("Test.Spoilable");
  DefineGameLayers(world.Layers());
}

Json GameWorldTest::ReadJson(std::string_view path) {
  auto text = world.Assets().ReadText(path);
  if (!text) throw std::runtime_error(text.Error().Text());
  return Json::parse(*text);
}

engine::GameObject& GameWorldTest::Place(const Json& file, std::string_view nameForErrors) {
  return PlaceTemplate(world, file, nameForErrors);
}

engine::GameObject& GameWorldTest::Build(const Json& rootObject, std::string_view nameForErrors) {
  // Callers pass just the object; the "root" wrapper gives it the shape of a template file.
  return Place(Json{{"root", rootObject}}, nameForErrors);
}

engine::GameObject& GameWorldTest::Object(engine::GameObject& root, std::string_view path) {
  engine::Transform* found = root.transform().Find(path);
  if (!found) throw std::runtime_error(root.Name() + " has no object " + std::string(path));
  return found->gameObject();
}

Player::Controller& GameWorldTest::SpawnGhost(const Vec3& at) {
  Json ghost = ReadJson("ghost/ghost.json")["root"];
  // Set in the JSON and not after the build, so the ghost's creation steps already see the right
  // place.
  ghost["position"] = {at.x, at.y, at.z};
  auto* controller = Build(ghost, "ghost/ghost.json").GetComponent<Player::Controller>();
  if (!controller) throw std::runtime_error("ghost/ghost.json has no Player.Controller");
  return *controller;
}

engine::Vec2 GameWorldTest::ScreenPointOf(const Vec3& point) {
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) throw std::runtime_error("no main camera sees the world point");
  const Vec3 pixel = camera->WorldToScreenPoint(point);
  return {pixel.x, pixel.y};
}

void GameWorldTest::Tap(const Vec3& point) {
  TapScreen(ScreenPointOf(point));
}

void GameWorldTest::TapScreen(engine::Vec2 pixel) {
  // Press and release each need their own frame; set within one frame, the release would overwrite
  // the press before the game saw it.
  world.Pointer().SetPointer(true, pixel);
  world.StepFrame();
  world.Pointer().SetPointer(false, pixel);
  world.StepFrame();
}

// Members are initialised in the order of their declaration, so level must be declared before
// levelPath_, or ReadJson would get a path already moved away.
LevelFileTest::LevelFileTest(std::string path) : level(ReadJson(path)), levelPath_(std::move(path)) {}

// Kept apart from the constructor, so changes a test makes to level before this call end up in the
// built objects.
void LevelFileTest::Build() {
  root = &Place(level, levelPath_);
}

}  // namespace game_test
