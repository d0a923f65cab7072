/*
 * Looks up at creation what mini-game starters share, and picks the place where the ghost or the
 * enemy goes.
 */
#include "game/interactables/spoilable_mini_game_starter.hpp"

#include "engine/core/log.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/room.hpp"

namespace Common {

void SpoilableMiniGameStarter::Awake() {
  InteractableBase::Awake();
  if (!_playerDestination) engine::Log::Exception("NullReferenceException", "Player destination transform is null");
  // Looked up once, so `_room` does not follow an object that is moved later.
  _room = Room::Find(Behaviour::transform().Position());
  _playerController = world().FindObjectOfType<Player::Controller>();
  if (!_room)
    engine::Log::Exception("NullReferenceException", "Couldn't find room with <b>" + gameObject().Name() + "</b> ",
                           &gameObject());
}

engine::Transform& SpoilableMiniGameStarter::PlayerDestination() {
  // The caller gets a reference, so there must always be a node to return; the object's own stands
  // in for an unset marker.
  return _playerDestination ? *_playerDestination : Behaviour::transform();
}

engine::Transform& SpoilableMiniGameStarter::EnemyDestination() {
  return _enemyDestination ? *_enemyDestination : Behaviour::transform();
}

}  // namespace Common
