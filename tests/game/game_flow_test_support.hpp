#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/core_components.hpp"
#include "game/game_flow/game_flow_components.hpp"
#include "game/game_layers.hpp"
#include "game/publisher/publisher_components.hpp"

namespace game_flow_test {

using Json = nlohmann::json;

// Fixtures (catalogues, level templates, animator controllers) live in tests/game/data; asset paths start with
// "game_flow/".
inline std::filesystem::path DataRoot() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// A stepping world reading the test data, with the engine's and the game flow's component types known and the game's
// layers named.
class GameFlowTest : public ::testing::Test {
 protected:
  explicit GameFlowTest(uint64_t seed = 0) : world({.seed = seed, .assetRoot = DataRoot()}) {
    engine::Log::SetEcho(false);
    engine::RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterGameFlowComponents();
    RegisterPublisherComponents();
    DefineGameLayers(world.Layers());
  }

  // Instantiates a template given as its root object.
  engine::GameObject& Build(const Json& root) {
    auto parsed = world.Assets().ParseTemplate(Json{{"root", root}}.dump(), "scene.json");
    EXPECT_TRUE(parsed) << parsed.Error().Text();
    auto built = engine::Instantiate(world, **parsed);
    EXPECT_TRUE(built) << built.Error().Text();
    return **built;
  }

  // Presses the pointer where the main camera sees `point` and releases it a frame later.
  void Tap(const engine::Vec3& point) {
    engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 pixel = camera->WorldToScreenPoint(point);
    world.Pointer().SetPointer(true, {pixel.x, pixel.y});
    world.StepFrame();
    world.Pointer().SetPointer(false, {pixel.x, pixel.y});
    world.StepFrame();
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
};

}  // namespace game_flow_test
