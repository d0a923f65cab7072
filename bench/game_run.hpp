#pragma once

// What the game benchmarks share: the shipped game run headless the way a player meets it. A world on the shipped
// asset folder with the preferences in memory, the boot scene opened at a chosen catalogue position, and the pointer
// driven by the game's own script player, one fixed 1/60 s frame at a time.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/script/script.hpp"
#include "app/script/script_player.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/physics/collider.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/camera.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_setup.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/room.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/shipped_assets.hpp"

namespace game_bench {

inline constexpr float kFrameTime = 1.0f / 60.0f;

// The navigation bake of a loaded level timed on its own, on the geometry its surface baked, in milliseconds; 0 for a
// level without a surface.
inline double NavBakeMilliseconds(const engine::GameObject& level) {
  const auto* surface = level.GetComponent<engine::NavSurface>();
  if (!surface) return 0;
  const engine::NavMeshInput input = engine::CollectNavMeshInput(level, level.transform().Position());
  const auto start = std::chrono::steady_clock::now();
  const engine::NavMeshBuildResult baked = engine::BuildNavMesh(input, surface->BuildSettings());
  const auto end = std::chrono::steady_clock::now();
  if (!baked.data) return 0;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

using testing_support::ShippedAssetRoot;

// A world for the game on the shipped assets, preferences in memory, the game's components and scenes installed.
// Null with `error` set when the assets cannot be read.
inline std::unique_ptr<engine::World> NewGameWorld(std::string& error) {
  engine::Log::SetEcho(false);
  auto world = std::make_unique<engine::World>(engine::WorldOptions{.assetRoot = ShippedAssetRoot()});
  if (std::string problem = InstallGame(*world); !problem.empty()) {
    error = problem;
    return nullptr;
  }
  return world;
}

// A world as NewGameWorld makes it, with the boot scene requested and the catalogue at `position`: the game scene
// and that level come up over the first frames.
inline std::unique_ptr<engine::World> OpenGameAt(int position, std::string& error) {
  auto world = NewGameWorld(error);
  if (!world) return nullptr;
  world->Prefs().SetInt("CurrentLevelNumber", position);
  world->Scenes().LoadScene(0);
  return world;
}

struct CatalogueLevel {
  int position = 0;    // in the catalogue
  std::string path;    // asset path of the level template
  size_t objects = 0;  // objects in the template
};

// The shipped catalogue's levels in play order, read through the game's own catalogue loader. Empty with `error` set
// when the catalogue does not load.
inline std::vector<CatalogueLevel> ShippedLevels(std::string& error) {
  auto world = NewGameWorld(error);
  if (!world) return {};
  auto catalogue = world->Assets().Load<LevelContainer>(kCatalogueAssetPath);
  if (!catalogue) {
    error = catalogue.Error().Text();
    return {};
  }
  std::vector<CatalogueLevel> levels;
  for (const engine::TemplateRef& level : (*catalogue)->Levels())
    levels.push_back({static_cast<int>(levels.size()), level->Name(), level->Objects().size()});
  if (levels.empty()) error = std::string(kCatalogueAssetPath) + ": no levels";
  return levels;
}

// The catalogue's level with the most objects (the first of equals); nullopt with `error` set when there is none.
inline std::optional<CatalogueLevel> LargestShippedLevel(std::string& error) {
  std::optional<CatalogueLevel> largest;
  for (CatalogueLevel& level : ShippedLevels(error))
    if (!largest || level.objects > largest->objects) largest = std::move(level);
  return largest;
}

// A script of `actions`, one line each, numbered from 1.
inline app::Script MakeScript(std::string name, std::vector<app::ScriptAction> actions) {
  app::Script script{std::move(name), {}};
  for (app::ScriptAction& action : actions)
    script.lines.push_back({static_cast<int>(script.lines.size()) + 1, std::move(action)});
  return script;
}

// The lines a player starts a level with: the game window comes up, tap to play, the enemy sets off.
inline app::Script StartScript() {
  std::vector<app::ScriptAction> actions;
  actions.emplace_back(app::WaitAction{1.0});
  actions.emplace_back(app::TapUiAction{"Tap To Play Button"});
  actions.emplace_back(app::WaitAction{0.5});
  return MakeScript("start", std::move(actions));
}

// Keeps the ghost on the move and alive: every `interval` seconds a tap on the floor of a safe room (dark, and not
// where the enemy is or walks to, since it lights the rooms it enters) reached without passing through an unsafe one,
// preferring the one farthest from the enemy. When no floor is safe the ghost stays where it is for that interval.
// Floors are the active objects tagged "Floor" on screen whose name no other active object has, so that a script line
// can name and tap them.
class FloorTapper {
 public:
  explicit FloorTapper(double interval) : interval_(interval) {}

  // Writes this frame's pointer; false with `error` set when a tap cannot be made.
  bool BeforeFrame(engine::World& world, std::string& error) {
    if (!player_ || player_->Finished()) {
      std::vector<app::ScriptAction> actions;
      if (std::string floor = NextFloor(world); !floor.empty()) {
        actions.emplace_back(app::TapAction{std::move(floor)});
        ++taps_;
      }
      actions.emplace_back(app::WaitAction{interval_});
      player_.emplace(MakeScript("floor taps", std::move(actions)), kFrameTime);
    }
    if (player_->BeforeFrame(world)) return true;
    error = player_->Error();
    return false;
  }
  int Taps() const { return taps_; }

 private:
  static std::string NextFloor(engine::World& world) {
    std::multiset<std::string> names;
    for (const auto& object : world.Objects())
      if (object && object->ActiveInHierarchy()) names.insert(object->Name());
    const auto* enemy = world.FindObjectOfType<Enemy::Controller>();
    const auto* ghost = world.FindObjectOfType<Player::Controller>();
    if (!ghost) return "";
    engine::Vec3 heading = enemy ? enemy->Position() : engine::Vec3(0);
    if (const auto* agent = enemy ? enemy->gameObject().GetComponent<engine::NavAgent>() : nullptr)
      heading = agent->Destination();
    // A room the ghost must not pass through: lit, or where the enemy is or walks to (it lights the rooms it enters).
    const auto unsafe = [&](const Common::Room* room) {
      return room && (room->IsLightOn() || (enemy && (room->IsInside(enemy->Position() + kChestHeight) ||
                                                      room->IsInside(heading + kChestHeight))));
    };
    const Common::Room* ghostRoom = Common::Room::GetRoomWithPlayer();
    std::string best;
    float bestScore = -1e9f;
    for (engine::GameObject* floor : world.FindGameObjectsWithTag("Floor")) {
      if (names.count(floor->Name()) != 1 || !OnScreen(world, *floor)) continue;
      const engine::Vec3 target = floor->transform().Position() + kChestHeight;
      const Common::Room* room = Common::Room::Find(target);
      if (!room || unsafe(room)) continue;
      // The flight may stop short of its target against a partition: every room on the way after the one the ghost
      // leaves must be safe.
      bool safe = true;
      for (int step = 1; step <= kPathSamples && safe; ++step) {
        const Common::Room* passed =
            Common::Room::Find(glm::mix(ghost->Position(), target, static_cast<float>(step) / kPathSamples));
        safe = passed == ghostRoom || !unsafe(passed);
      }
      if (!safe) continue;
      // Distance from the enemy and from where it walks to, less a little for staying put, so that the ghost moves
      // on whenever another safe room is nearly as far.
      float score = enemy ? std::min(glm::distance(target, enemy->Position()), glm::distance(target, heading)) : 0;
      if (room == ghostRoom) score -= kStayPenalty;
      if (score > bestScore) {
        best = floor->Name();
        bestScore = score;
      }
    }
    return best;
  }

  static bool OnScreen(engine::World& world, const engine::GameObject& floor) {
    const engine::Camera* camera = engine::Camera::Main(world);
    const engine::Collider* collider = floor.GetComponent<engine::Collider>();
    if (!camera || !collider) return false;
    const engine::Vec3 screen = camera->WorldToScreenPoint(collider->WorldBounds().Center());
    const engine::Vec2 size = world.ScreenSize();
    return screen.z > 0 && screen.x >= 0 && screen.y >= 0 && screen.x <= size.x && screen.y <= size.y;
  }

  static constexpr engine::Vec3 kChestHeight{0, 1, 0};
  static constexpr int kPathSamples = 24;
  static constexpr float kStayPenalty = 2.0f;  // world units

  double interval_;
  int taps_ = 0;
  std::optional<app::ScriptPlayer> player_;
};

// Plays `script` into the world a frame at a time until it ends; false with `error` set when a line fails.
inline bool PlayScript(engine::World& world, app::Script script, std::string& error) {
  app::ScriptPlayer player(std::move(script), kFrameTime);
  while (!player.Finished()) {
    if (!player.BeforeFrame(world)) {
      error = player.Error();
      return false;
    }
    world.Step(kFrameTime);
  }
  return true;
}

struct FrameSample {
  double microseconds = 0;  // World::Step alone, wall clock
  long allocations = 0;     // heap allocations during World::Step
};

struct LevelRun {
  CatalogueLevel level;
  std::vector<FrameSample> frames;
  int floorTaps = 0;           // taps that sent the ghost somewhere
  bool ghostSurvived = false;  // the ghost was alive at the end, so it flew through the whole run
};

inline constexpr double kFloorTapInterval = 2.0;  // seconds

// The catalogue's largest level started as a player starts it, then `frames` frames while the enemy patrols and the
// ghost flies to a floor every kFloorTapInterval seconds. Each frame's step is timed and its allocations counted.
inline std::optional<LevelRun> RunLargestLevel(int frames, std::string& error) {
  auto level = LargestShippedLevel(error);
  if (!level) return std::nullopt;
  auto world = OpenGameAt(level->position, error);
  if (!world || !PlayScript(*world, StartScript(), error)) return std::nullopt;

  LevelRun run{*level, {}};
  run.frames.reserve(static_cast<size_t>(frames));
  FloorTapper taps(kFloorTapInterval);
  for (int frame = 0; frame < frames; ++frame) {
    if (!taps.BeforeFrame(*world, error)) return std::nullopt;
    const long allocationsBefore = testing_support::AllocationsSoFar();
    const auto start = std::chrono::steady_clock::now();
    world->Step(kFrameTime);
    const auto end = std::chrono::steady_clock::now();
    run.frames.push_back({std::chrono::duration<double, std::micro>(end - start).count(),
                          testing_support::AllocationsSoFar() - allocationsBefore});
  }
  run.floorTaps = taps.Taps();
  const auto* ghost = world->FindObjectOfType<Player::Controller>(/*includeInactive=*/true);
  run.ghostSurvived = ghost && ghost->GetState() != Player::State::Dead;
  return run;
}

}  // namespace game_bench
