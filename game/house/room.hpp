#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/lamp.hpp"
#include "game/core/collision_events.hpp"

namespace Enemy {
class Controller;
}

namespace Common {

// A room of the house: a trigger volume with a lamp of its own. It tells whether a point lies inside it, switches
// its lamp, and announces on five events shared by every room when the enemy comes to one of its doorways, when the
// enemy or the ghost enters it, and when its lamp goes on or off. A lit room is what kills an unhidden ghost.
//
// Lives on the room's object; the volume, the doorway triggers (each with a Common::CollisionEvents relay), the lamp
// and the model are set on it in the level file. The ghost is the object tagged "Player", the enemy an object tagged
// "Enemy" that carries an Enemy::Controller; anything else passing through the volumes is ignored. Every room starts
// dark. Main thread only.
class Room final : public engine::Behaviour {
 public:
  // The shared events. Destroying any room drops every subscriber of all five (rooms go with their level, and the
  // next level's components subscribe again as they are created). The room and enemy passed are valid during the
  // call only.
  //
  // The enemy touched one of the room's doorway triggers from outside the room.
  static inline engine::Event<Room&, Enemy::Controller&> EnemyNearDoorway;
  // The enemy entered the room's volume (after the lamp of an auto-toggle room went on).
  static inline engine::Event<Room&, Enemy::Controller&> EnemyEntered;
  // The ghost entered the room's volume.
  static inline engine::Event<Room&> PlayerEntered;
  // The room's lamp was switched on; raised on every switch, also when it was on already.
  static inline engine::Event<Room&> LightOn;
  // The room's lamp was switched off; raised on every switch, also when it was off already.
  static inline engine::Event<Room&> LightOff;

  // Lamp on in `_lightOnColor`, IsLightOn true, then LightOn.
  void TurnOnLight();
  // Lamp off in `_lightOffColor`, IsLightOn false, then LightOff.
  void TurnOffLight();
  // Off when on, on when off.
  void ToggleLight();
  // Whether the lamp follows the enemy: on when it enters the volume, off when it leaves.
  void SetLightAutoToggle(bool toggle) { _autoToggleLight = toggle; }

  // Whether the world point lies in the world-space axis-aligned box of the room's volume as it stands now, faces
  // included. False when the room has no volume.
  bool IsInside(const engine::Vec3& point) const;
  // Whether the ghost's node is inside (false when the level has no ghost).
  bool IsPlayerInside() const;
  bool IsLightOn() const { return _isLightOn; }
  // Layer number (0 … 31) of the room's model, which the enemy's model takes on in this room; Default (0) when the
  // room has no model.
  int Layer() const;

  // Every room of the scene, in creation order: searched when the cache is empty, kept until any room is destroyed.
  // A room destroyed while the list is held reads empty in it.
  static const std::vector<engine::Ref<Room>>& Rooms();
  // Replaces the cache.
  static void SetRooms(std::vector<engine::Ref<Room>> rooms);
  // The first room of Rooms() the ghost is inside, or null.
  static Room* GetRoomWithPlayer();
  // The first room of Rooms() that holds the world point, or null. Overlapping rooms answer in list order.
  static Room* Find(const engine::Vec3& point);

  // Level-file fields: "_directionalLight" (the lamp, a Lamp), "_autoToggleLight" (bool, default false),
  // "_lightOnColor" and "_lightOffColor" (colours, default white and black), "_collider" (the volume, a collider),
  // "_roomCollisionEvents" (the volume's relay), "_modelGO" (the model's object) and "_entrancesCollisionEvents"
  // (the doorway triggers' relays). Each may be left out; the room then does without it.
  template <class B>
  static void Describe(B& b) {
    b.Field("_directionalLight", &Room::_directionalLight);
    b.Field("_autoToggleLight", &Room::_autoToggleLight);
    b.Field("_lightOnColor", &Room::_lightOnColor);
    b.Field("_lightOffColor", &Room::_lightOffColor);
    b.Field("_collider", &Room::_collider);
    b.Field("_roomCollisionEvents", &Room::_roomCollisionEvents);
    b.Field("_modelGO", &Room::_modelGO);
    b.Field("_entrancesCollisionEvents", &Room::_entrancesCollisionEvents);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The enemy on `other`'s object when it is tagged "Enemy", else null.
  static Enemy::Controller* EnemyOf(engine::Collider& other);

  void RoomCollisionEvents_OnTriggerEntered(engine::Collider& other);
  void RoomCollisionEvents_OnTriggerExit(engine::Collider& other);
  void EntrancesCollisionEvents_OnTriggerEntered(engine::Collider& other);
  // `parts` joined in _logLine, which keeps its capacity: rooms are entered all through a level, and their log lines
  // are then composed without allocating (Awake makes the room). Valid until the next call.
  const std::string& LogLine(std::initializer_list<std::string_view> parts);

  engine::Ref<engine::Lamp> _directionalLight;
  bool _autoToggleLight = false;
  engine::Color _lightOnColor{1, 1, 1, 1};
  engine::Color _lightOffColor{0, 0, 0, 1};
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::Transform> _playerTransform;
  engine::Ref<CollisionEvents> _roomCollisionEvents;
  engine::Ref<engine::GameObject> _modelGO;
  std::vector<engine::Ref<CollisionEvents>> _entrancesCollisionEvents;
  bool _isLightOn = false;
  std::string _logLine;

  static inline std::vector<engine::Ref<Room>> _rooms;
};

}  // namespace Common
