/*
 * Switches a light by activating or deactivating its whole object, and reports the ghost to the
 * player controller when it enters the light's trigger. The report carries an Exposure worked out
 * at that moment from the light's place in the node tree and in the house.
 */
#include "game/house/light.hpp"

#include "game/core/constants.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/room.hpp"

namespace Common {

void Light::Awake() {
  _playerController = world().FindObjectOfType<Player::Controller>();
  _colliisonEvents = gameObject().GetComponentInChildren<CollisionEvents>();
  _audsource = gameObject().GetComponent<engine::AudioSource>();
  if (_colliisonEvents) _colliisonEvents->TriggerEntered.Subscribe(this, &Light::CollisionEvents_OnTriggerEntered);
  TurnOn();
}

void Light::OnDestroy() {
  if (_colliisonEvents) _colliisonEvents->TriggerEntered.Unsubscribe(this, &Light::CollisionEvents_OnTriggerEntered);
}

void Light::TurnOn() {
  // A repeated call ends here, so the switch-on clip is not started again.
  if (_isOn) return;
  // Activation comes before the sound because the audio source sits on this same object.
  gameObject().SetActive(true);
  _isOn = true;
  if (_audsource) {
    _audsource->SetClip(_switchOnAudclip);
    _audsource->Play();
  }
}

void Light::TurnOff() {
  if (!_isOn) return;
  gameObject().SetActive(false);
  _isOn = false;
}

void Light::Toggle() {
  if (_isOn) {
    TurnOff();
  } else {
    TurnOn();
  }
}

Player::Exposure Light::AsExposure() const {
  // A light carried by the person is their flashlight; any other light lights the room it stands in.
  for (const engine::Transform* node = &transform(); node; node = node->Parent())
    if (node->gameObject().CompareTag(GameNames::kEnemyTag))
      return {Player::Exposure::Source::Flashlight, node->gameObject().Name()};
  if (const Room* room = Room::Find(transform().Position()))
    return {Player::Exposure::Source::RoomLight, room->gameObject().Name()};
  // Neither carried nor in a room: the default gives Unknown with an empty name.
  return {};
}

void Light::CollisionEvents_OnTriggerEntered(engine::Collider& other) {
  if (other.gameObject().CompareTag(GameNames::kPlayerTag) && _playerController)
    _playerController->OnExposedToLight(AsExposure());
}

}  // namespace Common
