#include "game/tools/level_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <typeinfo>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_surface_markers.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/contracts.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/enemy/enemy_movement.hpp"
#include "game/enemy/waypoint.hpp"
#include "game/enemy/waypoint_actions.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/game_layers.hpp"
#include "game/game_setup.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/floor.hpp"
#include "game/house/room.hpp"
#include "game/interactables/chandelier.hpp"
#include "game/interactables/electric_shield.hpp"
#include "game/interactables/interactable_base.hpp"
#include "game/interactables/interactables_components.hpp"
#include "game/ui/fear_progress_bar.hpp"
#include "game/ui/game_windows.hpp"

namespace Tools {
namespace {

using Problems = std::vector<LevelProblem>;

// The object's path from the top of the level; the level is built as a root, so this is its path in the file.
std::string ObjectPath(const engine::GameObject& object) {
  std::string path = object.Name();
  for (const engine::Transform* node = object.transform().Parent(); node; node = node->Parent())
    path = node->gameObject().Name() + "/" + path;
  return path;
}

template <class T>
std::string TypeName() {
  return engine::TypeRegistry::Global().DisplayName(typeid(T));
}

std::string TypeNameOf(const engine::Component& component) {
  return engine::TypeRegistry::Global().DisplayName(typeid(component));
}

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Describe(const engine::Vec3& point) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", point.x, point.y, point.z);
  return text;
}

// Lets a field be read as the level file would write it, which is how the checker sees fields the component keeps
// private. Object references come out as their paths.
class FieldReader final : public engine::EncodeContext {
 public:
  explicit FieldReader(engine::AssetDatabase& assets) : assets_(assets) {}

  engine::AssetDatabase& Assets() override { return assets_; }
  std::optional<std::string> PathOf(const engine::GameObject& object) override { return ObjectPath(object); }
  void Fail(std::string_view) override {}

  // The field's value, null for an empty reference (and for a field the type does not have).
  engine::Json Read(const engine::Component& component, std::string_view field) {
    const engine::ComponentType* type = engine::TypeRegistry::Global().TypeOf(component);
    const engine::FieldInfo* info = type ? type->FindField(field) : nullptr;
    return info ? info->Encode(component, *this) : engine::Json();
  }

 private:
  engine::AssetDatabase& assets_;
};

// Every asset-layer message names the file first; the problem keeps the rest, path included.
void ReportAssetError(const engine::AssetError& error, std::string_view name, Problems& problems) {
  const std::string prefix = std::string(name) + ": ";
  for (const std::string& message : error.messages)
    problems.push_back({"", message.starts_with(prefix) ? message.substr(prefix.size()) : message, true});
}

// The fieldOfView each camera of the file sets, by object path, as the file writes it: a camera brings its angle into
// range when it wakes, which hides the designer's mistake from the built level.
using CameraAngles = std::vector<std::pair<std::string, float>>;

void CollectCameraAngles(const engine::Json& object, const std::string& parentPath, CameraAngles& angles) {
  if (!object.is_object()) return;
  const auto name = object.find("name");
  const std::string path = (parentPath.empty() ? "" : parentPath + "/") +
                           (name != object.end() && name->is_string() ? name->get<std::string>() : "");
  if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
    for (const engine::Json& component : *components) {
      if (!component.is_object() || component.value("type", engine::Json()) != "Camera") continue;
      const auto fields = component.find("fields");
      if (fields == component.end() || !fields->is_object()) continue;
      if (const auto fov = fields->find("fieldOfView"); fov != fields->end() && fov->is_number())
        angles.emplace_back(path, fov->get<float>());
    }
  }
  if (const auto children = object.find("children"); children != object.end() && children->is_array())
    for (const engine::Json& child : *children) CollectCameraAngles(child, path, angles);
}

// What the level needs to be played at all: the game refuses a level with any of these.
void CheckFrame(const engine::World& world, const engine::GameObject& root, const CameraAngles& cameraAngles,
                Problems& problems) {
  const auto refuse = [&](std::string path, std::string problem) {
    problems.push_back({std::move(path), std::move(problem), true});
  };
  if (!root.GetComponent<Level>())
    refuse(root.Name(), "no level: the root object has no " + TypeName<Level>() + " component");

  const std::vector<engine::Camera*> cameras = world.FindObjectsOfType<engine::Camera>(true);
  if (cameras.empty()) refuse(root.Name(), "no camera: no object has a " + TypeName<engine::Camera>());
  for (const auto& [path, fov] : cameraAngles)
    if (!(fov > 0 && fov < 180))
      refuse(path, TypeName<engine::Camera>() + ".fieldOfView is " + Number(fov) +
                       ": a camera sees only with an angle between 0 and 180 degrees");

  const std::vector<Managers::LevelManager*> rules = world.FindObjectsOfType<Managers::LevelManager>(true);
  if (rules.empty()) refuse(root.Name(), "no level rules: no object has a " + TypeName<Managers::LevelManager>());
  for (size_t i = 1; i < rules.size(); ++i)
    refuse(ObjectPath(rules[i]->gameObject()), "a second " + TypeName<Managers::LevelManager>() + " (the first is " +
                                                   ObjectPath(rules[0]->gameObject()) + "): a level has one");

  if (!world.FindObjectOfType<Player::Controller>(true))
    refuse(root.Name(), "no ghost: no object has a " + TypeName<Player::Controller>());
  if (!world.FindObjectOfType<Enemy::Controller>(true))
    refuse(root.Name(), "no enemy: no object has an " + TypeName<Enemy::Controller>());
  for (const engine::NavAgent* agent : world.FindObjectsOfType<engine::NavAgent>(true))
    if (!(agent->Speed() > 0) || !std::isfinite(agent->Speed()))
      refuse(ObjectPath(agent->gameObject()),
             TypeName<engine::NavAgent>() + ".speed is not above 0: the agent never walks");
}

// The floor whose rooms hold `point` (a little above it, as a point on a floor stands on the slab's top), among the
// level's own: the game's static lookups would see whichever world filled them last.
const Common::Floor* FloorOf(const engine::World& world, const engine::Vec3& point) {
  const engine::Vec3 above = point + engine::Vec3(0, 0.05f, 0);
  const std::vector<Common::Floor*> floors = world.FindObjectsOfType<Common::Floor>(true);
  for (const Common::Room* room : world.FindObjectsOfType<Common::Room>(true)) {
    if (!room->IsInside(above)) continue;
    for (const Common::Floor* floor : floors)
      if (floor->Contains(*room)) return floor;
  }
  return nullptr;
}

// The enemy walks to a waypoint from where it enters the waypoint's floor (its entrance), or, on no floor, from
// where it starts; it arrives only within reach of the navigation mesh.
void CheckWaypointsReachable(engine::World& world, const engine::GameObject& root, Problems& problems) {
  using Enemy::Locomotion::Waypoint;
  const std::vector<Waypoint*> waypoints = world.FindObjectsOfType<Waypoint>(true);
  const Enemy::Controller* enemy = world.FindObjectOfType<Enemy::Controller>(true);
  if (waypoints.empty() && !enemy) return;
  const engine::NavSurface* surface = root.GetComponent<engine::NavSurface>();
  if (!surface || !surface->Data()) {
    problems.push_back({root.Name(),
                        surface ? "no navigation mesh: its bake failed (every floor box flat, too small or too large?)"
                                : "no navigation mesh: the root object has no " + TypeName<engine::NavSurface>(),
                        true});
    return;
  }
  std::vector<glm::vec3> corners;
  for (const Waypoint* waypoint : waypoints) {
    const Common::Floor* floor = FloorOf(world, waypoint->Position());
    const engine::Transform* entrance = floor ? floor->Entrance() : nullptr;
    if (!entrance && !enemy) continue;
    const engine::Vec3 from = entrance ? entrance->Position() : enemy->transform().Position();
    // A path ends on the mesh point nearest the waypoint; the enemy arrives only if that is within reach of it.
    const bool reached =
        world.Navigation().FindPath(from, waypoint->Position(), corners) == engine::NavPathStatus::Complete &&
        !corners.empty() &&
        glm::distance(corners.back(), waypoint->Position()) <= Enemy::Locomotion::Movement::kArrivalThreshold;
    if (reached) continue;
    const std::string origin = entrance ? "the entrance of " + ObjectPath(floor->gameObject())
                                        : "the enemy's place " + ObjectPath(enemy->gameObject());
    problems.push_back({ObjectPath(waypoint->gameObject()),
                        TypeName<Waypoint>() + " at " + Describe(waypoint->Position()) +
                            " cannot be reached: no path over the navigation mesh from " + origin + " " +
                            Describe(from),
                        true});
  }
}

// The ghost reaches an object through the room it stands in (highlights, lights, the enemy's walk to it).
void CheckInteractablesInRooms(const engine::World& world, Problems& problems) {
  const std::vector<Common::Room*> rooms = world.FindObjectsOfType<Common::Room>(true);
  for (const auto& object : world.Objects()) {
    if (!object) continue;
    const Common::InteractableBase* interactable = object->GetComponent<Common::InteractableBase>();
    if (!interactable) continue;
    const engine::Vec3 position = object->transform().Position();
    if (std::none_of(rooms.begin(), rooms.end(), [&](const Common::Room* room) { return room->IsInside(position); }))
      problems.push_back({ObjectPath(*object), TypeNameOf(*interactable) + " stands in no room: its position " +
                                                   Describe(position) + " lies in no " + TypeName<Common::Room>() +
                                                   "'s volume"});
  }
}

void CheckChandeliers(const engine::World& world, Problems& problems) {
  if (world.FindObjectOfType<Common::ElectricShield>(true)) return;
  for (const Common::Chandelier* chandelier : world.FindObjectsOfType<Common::Chandelier>(true))
    problems.push_back(
        {ObjectPath(chandelier->gameObject()), TypeName<Common::Chandelier>() + " without a shield: the level has no " +
                                                   TypeName<Common::ElectricShield>() + " for its mini-game"});
}

void CheckWaypoints(engine::World& world, Problems& problems) {
  using namespace Enemy::Locomotion;
  for (const Waypoint* waypoint : world.FindObjectsOfType<Waypoint>(true))
    if (!waypoint->gameObject().GetComponent<IWaypointArrivalAction>())
      problems.push_back({ObjectPath(waypoint->gameObject()),
                          TypeName<Waypoint>() + " has no arrival action (" + TypeName<GotoNextWaypointAction>() +
                              " or " + TypeName<TeleportWaypointAction>() + "): the enemy's patrol ends there"});

  FieldReader reader(world.Assets());
  for (const TeleportWaypointAction* teleport : world.FindObjectsOfType<TeleportWaypointAction>(true))
    if (reader.Read(*teleport, "_waypoint").is_null())
      problems.push_back({ObjectPath(teleport->gameObject()),
                          TypeName<TeleportWaypointAction>() + "._waypoint is null: the teleport has no target"});
}

// Teleports that lead, one to the next, back to where they began put the enemy from one to the next without end.
// Each cycle is named once, at its waypoint that comes first in the file.
void CheckTeleportCycles(const engine::World& world, Problems& problems) {
  using namespace Enemy::Locomotion;
  const auto teleportOf = [](const Waypoint* waypoint) -> const TeleportWaypointAction* {
    return waypoint ? dynamic_cast<const TeleportWaypointAction*>(waypoint->ArrivalAction()) : nullptr;
  };
  const std::vector<Waypoint*> waypoints = world.FindObjectsOfType<Waypoint>(true);
  std::vector<const Waypoint*> reported;
  for (const Waypoint* start : waypoints) {
    std::vector<const Waypoint*> chain{start};
    const Waypoint* at = start;
    // A chain longer than the level's waypoints has come round.
    while (const TeleportWaypointAction* teleport = teleportOf(at)) {
      at = teleport->Target();
      if (!at || at == start || chain.size() > waypoints.size()) break;
      chain.push_back(at);
    }
    if (at != start || !teleportOf(start)) continue;
    if (std::any_of(chain.begin(), chain.end(), [&](const Waypoint* w) {
          return std::find(reported.begin(), reported.end(), w) != reported.end();
        }))
      continue;
    reported.insert(reported.end(), chain.begin(), chain.end());
    std::string route;
    for (const Waypoint* waypoint : chain) route += waypoint->gameObject().Name() + " -> ";
    problems.push_back({ObjectPath(start->gameObject()), TypeName<TeleportWaypointAction>() + "s lead in a cycle (" +
                                                             route + start->gameObject().Name() +
                                                             "): the enemy is put from one to the next without end"});
  }
}

// A walkable box the bake leaves out: the floor the designer meant is not there to walk on.
void CheckFlatWalkables(const engine::GameObject& root, Problems& problems) {
  std::vector<const engine::GameObject*> flat;
  engine::CollectNavMeshInput(root, root.transform().Position(), &flat);
  for (const engine::GameObject* object : flat)
    problems.push_back({ObjectPath(*object), "marked " + TypeName<engine::NavWalkable>() +
                                                 " but its box has no area to stand on (a zero size or scale): it is "
                                                 "left out of the navigation mesh"});
}

// Counted as the enemy counts them at its creation: the active objects that carry one.
int ActiveSpoilableObjects(const engine::World& world) {
  int count = 0;
  for (const auto& object : world.Objects())
    if (object && object->ActiveInHierarchy() && object->GetComponent<Common::ISpoilableObject>()) ++count;
  return count;
}

// The divisions the bar collects when it wakes: those on objects active below it, whether or not the bar itself is
// active yet.
int DivisionsUnder(const engine::GameObject& object) {
  int count = static_cast<int>(object.GetComponents<UI::Division>().size());
  for (const engine::Transform* child : object.transform().Children())
    if (child->gameObject().ActiveSelf()) count += DivisionsUnder(child->gameObject());
  return count;
}

void CheckFearBars(const engine::World& world, Problems& problems) {
  const Enemy::Controller* enemy = world.FindObjectOfType<Enemy::Controller>(true);
  if (!enemy) return;  // reported as no enemy
  // An awake enemy has replaced a maximum of 0 or less with its count; one not yet awake still holds the file's.
  const int maxFear = enemy->MaxFearAmount() > 0 ? enemy->MaxFearAmount() : ActiveSpoilableObjects(world);
  for (const UI::FearProgressBar* bar : world.FindObjectsOfType<UI::FearProgressBar>(true)) {
    const int divisions = DivisionsUnder(bar->gameObject());
    if (divisions == maxFear) continue;
    problems.push_back({ObjectPath(bar->gameObject()),
                        TypeName<UI::FearProgressBar>() + " has " + std::to_string(divisions) + " " +
                            TypeName<UI::Division>() + " but the enemy's maximum fear is " + std::to_string(maxFear) +
                            (divisions < maxFear ? ": the bar is full before the level is won"
                                                 : ": the level is won before the bar is full")});
  }
}

// A new player reads the helper text before the first tap; a ghost left where it spawns must outlive this much of
// the person's patrol, or the level is lost to chance rather than to the player's plan.
constexpr double kFairStartSeconds = 60;

void CheckFairStart(engine::SteppingWorld& world, Problems& problems) {
  const engine::Ref<Player::Controller> ghost(world.FindObjectOfType<Player::Controller>(true));
  if (!ghost || !world.FindObjectOfType<Enemy::Controller>(true)) return;  // reported as no ghost or no enemy
  const engine::Vec3 spawn = ghost->Position();
  const std::string path = ObjectPath(ghost->gameObject());
  const long frames = std::lround(kFairStartSeconds / engine::SteppingWorld::kFrameTime);
  for (long frame = 1; frame <= frames; ++frame) {
    world.StepFrame();
    if (!ghost || !ghost->CaughtBy()) continue;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", frame * static_cast<double>(engine::SteppingWorld::kFrameTime));
    problems.push_back({path, "unfair start: a ghost left at its spawn " + Describe(spawn) + " dies after " + seconds +
                                  " s without a tap (" + UI::LosingWindow::CaughtLine(*ghost->CaughtBy()) + ")"});
    return;
  }
}

// The checks of CheckLevel; the unfair start only when `playTheStart`.
std::vector<LevelProblem> Check(const std::filesystem::path& assetRoot, std::string_view json, std::string_view name,
                                bool playTheStart) {
  engine::SteppingWorld world({.assetRoot = assetRoot});
  // Every type a level may name; registering again is harmless.
  RegisterGameComponents();
  RegisterInteractablesComponents();
  DefineGameLayers(world.Layers());

  Problems problems;
  auto level = world.Assets().ParseTemplate(json, name);
  if (!level) {
    ReportAssetError(level.Error(), name, problems);
    return problems;
  }
  auto root = engine::Instantiate(world, **level);
  if (!root) {
    ReportAssetError(root.Error(), name, problems);
    return problems;
  }

  CameraAngles cameraAngles;
  const engine::Json file = engine::Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (file.is_object() && file.contains("root")) CollectCameraAngles(file["root"], "", cameraAngles);
  CheckFrame(world, **root, cameraAngles, problems);
  CheckWaypointsReachable(world, **root, problems);
  CheckInteractablesInRooms(world, problems);
  CheckChandeliers(world, problems);
  CheckWaypoints(world, problems);
  CheckTeleportCycles(world, problems);
  CheckFearBars(world, problems);
  CheckFlatWalkables(**root, problems);
  if (playTheStart) CheckFairStart(world, problems);
  return problems;
}

}  // namespace

std::string LevelProblem::Line(std::string_view file) const {
  std::string line(file);
  line += ": ";
  if (!objectPath.empty()) line += objectPath + ": ";
  return line + problem;
}

std::vector<LevelProblem> CheckLevel(const std::filesystem::path& assetRoot, std::string_view json,
                                     std::string_view name) {
  return Check(assetRoot, json, name, true);
}

std::vector<LevelProblem> RefusedProblems(std::vector<LevelProblem> problems) {
  std::erase_if(problems, [](const LevelProblem& problem) { return !problem.refused; });
  return problems;
}

std::string RefusalLine(const std::filesystem::path& assetRoot, std::string_view json, std::string_view name) {
  const bool echo = engine::Log::Echo();
  engine::Log::SetEcho(false);
  const std::vector<LevelProblem> refused = RefusedProblems(Check(assetRoot, json, name, false));
  engine::Log::SetEcho(echo);
  if (refused.empty()) return "";
  std::string line = refused.front().Line(name);
  if (refused.size() > 1) line += " (and " + std::to_string(refused.size() - 1) + " more problems)";
  return line;
}

}  // namespace Tools
