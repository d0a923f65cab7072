// The shipped level templates as the catalogue lists them: each one builds without a single error, passes the
// level checker, and keeps the promises a level makes that no component checks for itself (see
// docs/level-format.md): tappable things take the camera, trigger volumes never catch a tap, and the person can walk
// to everything it is sent to.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/clickable.hpp"
#include "game/core/contracts.hpp"
#include "game/enemy/waypoint.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_setup.hpp"
#include "game/house/floor.hpp"
#include "game/house/room.hpp"
#include "game/tools/level_check.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/shipped_assets.hpp"

namespace {

using testing_support::ReadBytes;
using testing_support::ShippedAssetRoot;

using Json = nlohmann::json;

// The catalogue's level paths, in play order.
std::vector<std::string> CatalogueLevels() {
  const Json catalogue = Json::parse(ReadBytes(ShippedAssetRoot() / "levels/catalogue.json"), nullptr, false);
  std::vector<std::string> levels;
  if (catalogue.is_object() && catalogue.contains("levels"))
    for (const Json& path : catalogue["levels"]) levels.push_back(path.get<std::string>());
  return levels;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  return std::filesystem::path(info.param).stem().string();
}

TEST(ShippedCatalogue, LoadsEveryLevelOfTheGameInPlayOrder) {
  engine::SteppingWorld world({.assetRoot = ShippedAssetRoot()});
  engine::Log::SetEcho(false);
  ASSERT_EQ(InstallGame(world), "");
  const auto catalogue = world.Assets().Load<LevelContainer>("levels/catalogue.json");
  ASSERT_TRUE(catalogue) << catalogue.Error().Text();
  EXPECT_FALSE((*catalogue)->IsDebug()) << "a debug catalogue plays one level for ever";
  EXPECT_GE((*catalogue)->Levels().size(), 12u);
  EXPECT_EQ(CatalogueLevels().size(), (*catalogue)->Levels().size());
}

class ShippedLevelTemplate : public ::testing::TestWithParam<std::string> {
 protected:
  ShippedLevelTemplate() : world({.assetRoot = ShippedAssetRoot()}) { engine::Log::SetEcho(false); }

  // Builds the level as the catalogue does, under a parent at the origin, and runs its creation steps.
  engine::GameObject* Build() {
    EXPECT_EQ(InstallGame(world), "");
    const auto parsed = world.Assets().LoadTemplate(GetParam());
    EXPECT_TRUE(parsed) << parsed.Error().Text();
    if (!parsed) return nullptr;
    auto built = engine::Instantiate(world, **parsed, &world.CreateObject("Level Parent").transform());
    EXPECT_TRUE(built) << built.Error().Text();
    return built ? *built : nullptr;
  }

  engine::SteppingWorld world;
  engine::LogCapture log;
};

TEST_P(ShippedLevelTemplate, BuildsAndRunsItsFirstSecondWithoutAnError) {
  engine::GameObject* level = Build();
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->GetComponent<Level>(), nullptr);
  world.StepSeconds(1.0);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{});
  EXPECT_EQ(log.Texts(engine::LogLevel::Exception), std::vector<std::string>{});
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{});
}

TEST_P(ShippedLevelTemplate, PassesTheLevelChecker) {
  std::vector<std::string> problems;
  for (const Tools::LevelProblem& problem :
       Tools::CheckLevel(ShippedAssetRoot(), ReadBytes(ShippedAssetRoot() / GetParam()), GetParam()))
    problems.push_back(problem.Line(GetParam()));
  EXPECT_EQ(problems, std::vector<std::string>{});
}

// Every tappable object takes the main camera when it is created, so the level's camera must come before all of
// them in the file: a Clickable created first would never hear a tap.
TEST_P(ShippedLevelTemplate, PutsItsCameraBeforeEveryTappableObject) {
  const Json level = Json::parse(ReadBytes(ShippedAssetRoot() / GetParam()));
  const Json none = Json::array();
  bool cameraSeen = false;
  std::vector<std::string> tappableBeforeCamera;
  std::vector<const Json*> pending{&level["root"]};
  while (!pending.empty()) {  // depth first, in file order
    const Json& object = *pending.back();
    pending.pop_back();
    for (const Json& component : object.contains("components") ? object["components"] : none) {
      if (component["type"] == "Camera") cameraSeen = true;
      if (component["type"] == "Common.Clickable" && !cameraSeen)
        tappableBeforeCamera.push_back(object["name"].get<std::string>());
    }
    const Json& children = object.contains("children") ? object["children"] : none;
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(&*child);
  }
  EXPECT_TRUE(cameraSeen);
  EXPECT_EQ(tappableBeforeCamera, std::vector<std::string>{});
}

// A tap's ray passes through "Ignore Raycast" only; a room, doorway, door or flashlight volume on another layer
// would swallow the taps behind it. Floors and walls fly the ghost only when they can be tapped.
TEST_P(ShippedLevelTemplate, KeepsTriggerVolumesOutOfTheWayOfTaps) {
  ASSERT_NE(Build(), nullptr);
  const int ignoreRaycast = world.Layers().NameToLayer("Ignore Raycast");
  std::vector<std::string> catchingTaps, untappable;
  for (const engine::Collider* collider : world.FindObjectsOfType<engine::Collider>(true))
    if (collider->IsTrigger() && collider->gameObject().Layer() != ignoreRaycast)
      catchingTaps.push_back(collider->gameObject().Name());
  for (const char* tag : {"Floor", "Wall"})
    for (const engine::GameObject* object : world.FindGameObjectsWithTag(tag))
      if (!object->GetComponent<Common::Clickable>() || !object->GetComponent<engine::Collider>())
        untappable.push_back(object->Name());
  EXPECT_EQ(catchingTaps, std::vector<std::string>{});
  EXPECT_EQ(untappable, std::vector<std::string>{});
}

// The person arrives only within 0.1 of where it is sent, so every waypoint and every spot it comes to look at a
// haunted object from must be reachable over its floor's mesh from the floor's entrance, where it arrives from the
// other floor.
TEST_P(ShippedLevelTemplate, LetsThePersonWalkToEveryWaypointAndHauntedObject) {
  ASSERT_NE(Build(), nullptr);
  for (const engine::NavAgent* agent : world.FindObjectsOfType<engine::NavAgent>())
    EXPECT_LT(agent->StoppingDistance(), 0.1f) << "the person would stop short of every arrival";

  std::vector<std::pair<std::string, engine::Vec3>> targets;
  for (Enemy::Locomotion::Waypoint* waypoint : world.FindObjectsOfType<Enemy::Locomotion::Waypoint>())
    targets.emplace_back(waypoint->gameObject().Name(), waypoint->Position());
  for (Common::ISpoilableObject* spoilable : world.FindObjectsOfType<Common::ISpoilableObject>())
    targets.emplace_back(spoilable->transform().gameObject().Name() + "'s spot", spoilable->Destination().Position());
  ASSERT_FALSE(targets.empty());

  std::vector<glm::vec3> corners;
  for (const auto& [name, point] : targets) {
    // A point on a floor lies a little above the floor's top, inside one of its rooms.
    const Common::Room* room = Common::Room::Find(point + engine::Vec3(0, 0.05f, 0));
    ASSERT_NE(room, nullptr) << name << " is in no room";
    const Common::Floor* floor = Common::Floor::Find(*room);
    ASSERT_NE(floor, nullptr) << name << " is on no floor";
    ASSERT_NE(floor->Entrance(), nullptr);
    EXPECT_EQ(world.Navigation().FindPath(floor->Entrance()->Position(), point, corners),
              engine::NavPathStatus::Complete)
        << name << " cannot be reached from the entrance of its floor";
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedLevelTemplate, ::testing::ValuesIn(CatalogueLevels()), TestName);

}  // namespace
