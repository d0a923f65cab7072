#include "game/tools/level_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <typeinfo>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/core/contracts.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/enemy/waypoint.hpp"
#include "game/enemy/waypoint_actions.hpp"
#include "game/game_layers.hpp"
#include "game/game_setup.hpp"
#include "game/ghost/player_controller.hpp"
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
    problems.push_back({"", message.starts_with(prefix) ? message.substr(prefix.size()) : message});
}

void CheckCast(const engine::World& world, const engine::GameObject& root, Problems& problems) {
  if (!world.FindObjectOfType<Player::Controller>(true))
    problems.push_back({root.Name(), "no ghost: no object has a " + TypeName<Player::Controller>()});
  if (!world.FindObjectOfType<Enemy::Controller>(true))
    problems.push_back({root.Name(), "no enemy: no object has an " + TypeName<Enemy::Controller>()});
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

}  // namespace

std::string LevelProblem::Line(std::string_view file) const {
  std::string line(file);
  line += ": ";
  if (!objectPath.empty()) line += objectPath + ": ";
  return line + problem;
}

std::vector<LevelProblem> CheckLevel(const std::filesystem::path& assetRoot, std::string_view json,
                                     std::string_view name) {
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

  CheckCast(world, **root, problems);
  CheckInteractablesInRooms(world, problems);
  CheckChandeliers(world, problems);
  CheckWaypoints(world, problems);
  CheckFearBars(world, problems);
  CheckFairStart(world, problems);
  return problems;
}

}  // namespace Tools
