/*
 * Turns trigger contacts on a room's volume and doorways into lamp switches and shared events, and
 * tells which room holds a point. Awake fills the static room list, subscribes to the relays and
 * darkens the lamp; OnDestroy unsubscribes and empties both the list and the events. In between,
 * the handlers filter contacts by tag, log through one reused buffer and raise the matching event.
 * Position queries do not rely on the triggers: they test the collider's current bounds, so they
 * can disagree with the last contact reported.
 */
#include "game/house/room.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "game/core/constants.hpp"
#include "game/enemy/enemy_controller.hpp"

namespace Common {
namespace {

// Room in a log line beyond the room's own name: the fixed words (about 30 characters) and the name of the enemy's
// object, so that the first entry into a room does not grow its line.
constexpr size_t kLogLineRoom = 96;

}  // namespace

// The reference is to the static list itself, so a loop over it must not create or destroy rooms:
// both replace its contents.
const std::vector<engine::Ref<Room>>& Room::Rooms() {
  // Empty stands for "not searched yet", so a scene without rooms is searched again on every call.
  if (_rooms.empty()) {
    for (Room* room : engine::World::Current().FindObjectsOfType<Room>()) _rooms.emplace_back(room);
  }
  return _rooms;
}

void Room::SetRooms(std::vector<engine::Ref<Room>> rooms) {
  _rooms = std::move(rooms);
}

Room* Room::GetRoomWithPlayer() {
  for (const engine::Ref<Room>& room : Rooms())
    if (room && room->IsPlayerInside()) return room.Get();
  return nullptr;
}

Room* Room::Find(const engine::Vec3& point) {
  for (const engine::Ref<Room>& room : Rooms())
    if (room && room->IsInside(point)) return room.Get();
  return nullptr;
}

void Room::Awake() {
  // Every room refills the cache, so the last one created leaves it complete whatever the file order.
  std::vector<engine::Ref<Room>> rooms;
  for (Room* room : world().FindObjectsOfType<Room>()) rooms.emplace_back(room);
  SetRooms(std::move(rooms));

  // The ghost is looked up only here; for one created later, IsPlayerInside stays false.
  if (engine::GameObject* player = world().FindWithTag(GameNames::kPlayerTag)) _playerTransform = player->transform();
  _logLine.reserve(gameObject().Name().size() + kLogLineRoom);

  if (_roomCollisionEvents) {
    _roomCollisionEvents->TriggerEntered.Subscribe(this, &Room::RoomCollisionEvents_OnTriggerEntered);
    _roomCollisionEvents->TriggerExit.Subscribe(this, &Room::RoomCollisionEvents_OnTriggerExit);
  }
  for (const engine::Ref<CollisionEvents>& entrance : _entrancesCollisionEvents)
    if (entrance) entrance->TriggerEntered.Subscribe(this, &Room::EntrancesCollisionEvents_OnTriggerEntered);

  // Goes through the normal switch, so LightOff is raised at creation too, for whoever has
  // subscribed by then.
  TurnOffLight();
}

void Room::OnDestroy() {
  // A relay may have been destroyed before the room; its Ref then reads empty and there is nothing
  // to unsubscribe.
  if (_roomCollisionEvents) {
    _roomCollisionEvents->TriggerEntered.Unsubscribe(this, &Room::RoomCollisionEvents_OnTriggerEntered);
    _roomCollisionEvents->TriggerExit.Unsubscribe(this, &Room::RoomCollisionEvents_OnTriggerExit);
  }
  for (const engine::Ref<CollisionEvents>& entrance : _entrancesCollisionEvents)
    if (entrance) entrance->TriggerEntered.Unsubscribe(this, &Room::EntrancesCollisionEvents_OnTriggerEntered);

  // Rooms die with their level; the next level's rooms and listeners start from nothing.
  SetRooms({});
  EnemyNearDoorway.Clear();
  EnemyEntered.Clear();
  PlayerEntered.Clear();
  LightOn.Clear();
  LightOff.Clear();
}

void Room::TurnOnLight() {
  if (_directionalLight) {
    _directionalLight->SetEnabled(true);
    _directionalLight->SetLightColor(_lightOnColor);
  }
  // Set even without a lamp, and before the event, so that a listener asking IsLightOn gets the
  // new value.
  _isLightOn = true;
  LightOn.Raise(*this);
}

void Room::TurnOffLight() {
  if (_directionalLight) {
    _directionalLight->SetEnabled(false);
    _directionalLight->SetLightColor(_lightOffColor);
  }
  _isLightOn = false;
  LightOff.Raise(*this);
}

void Room::ToggleLight() {
  // Decided by the room's own flag, so it alternates in a room without a lamp as well.
  if (_isLightOn) {
    TurnOffLight();
  } else {
    TurnOnLight();
  }
}

bool Room::IsInside(const engine::Vec3& point) const {
  // A rotated volume covers less than its box: a 4 by 4 square turned 45 degrees has a box about
  // 5.66 wide, so a point 2.5 from the centre along both axes counts as inside though it lies
  // outside the square.
  return _collider && _collider->CurrentWorldBounds().Contains(point);
}

bool Room::IsPlayerInside() const {
  // Tests a single point, so PlayerEntered can come from the edge of the ghost's collider before
  // this turns true.
  return _playerTransform && IsInside(_playerTransform->Position());
}

int Room::Layer() const {
  return _modelGO ? _modelGO->Layer() : Brimlark::Utils::LayersIds::Default;
}

// No part may view _logLine itself, since it is cleared before the parts are appended.
const std::string& Room::LogLine(std::initializer_list<std::string_view> parts) {
  _logLine.clear();
  for (std::string_view part : parts) _logLine += part;
  return _logLine;
}

Enemy::Controller* Room::EnemyOf(engine::Collider& other) {
  if (!other.gameObject().CompareTag(GameNames::kEnemyTag)) return nullptr;
  return other.gameObject().GetComponent<Enemy::Controller>();
}

void Room::RoomCollisionEvents_OnTriggerEntered(engine::Collider& other) {
  if (other.gameObject().CompareTag(GameNames::kEnemyTag)) {
    Enemy::Controller* enemy = other.gameObject().GetComponent<Enemy::Controller>();
    if (!enemy) return;
    engine::Log::Info(LogLine({"<b>", gameObject().Name(), "</b>: Enemy ", enemy->gameObject().Name(), "  entered"}),
                      this);
    // LightOn's listeners therefore run before those of EnemyEntered.
    if (_autoToggleLight) TurnOnLight();
    EnemyEntered.Raise(*this, *enemy);
  } else if (other.gameObject().CompareTag(GameNames::kPlayerTag)) {
    engine::Log::Info(LogLine({"<b>", gameObject().Name(), "</b>: Player entered"}), this);
    PlayerEntered.Raise(*this);
  }
}

void Room::RoomCollisionEvents_OnTriggerExit(engine::Collider& other) {
  // Leaving has no event of its own; listeners learn of it through LightOff, and only in an
  // auto-toggle room.
  if (_autoToggleLight && EnemyOf(other)) TurnOffLight();
}

void Room::EntrancesCollisionEvents_OnTriggerEntered(engine::Collider& other) {
  Enemy::Controller* enemy = EnemyOf(other);
  // An enemy walking out also touches the doorway trigger, but its position is then still within
  // the room's box, so that contact is dropped.
  if (!enemy || IsInside(enemy->Position())) return;
  engine::Log::Info(
      LogLine({"<b>", gameObject().Name(), "</b>: Enemy ", other.gameObject().Name(), " enter<b>ing</b>"}), this);
  EnemyNearDoorway.Raise(*this, *enemy);
}

}  // namespace Common
