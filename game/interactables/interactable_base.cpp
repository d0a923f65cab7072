/*
 * Turns two events shared by the whole level, a tap and the ghost's entry into a room, into calls
 * on the single object. Each object subscribes in Awake and does its own filtering: a tap by
 * comparing object addresses, an entry by testing its current position against the room.
 */
#include "game/interactables/interactable_base.hpp"

#include "engine/tween/tween_manager.hpp"
#include "game/core/clickable.hpp"
#include "game/house/room.hpp"

namespace Common {

namespace {
constexpr float kShakeDuration = 1.2f;  // seconds
constexpr float kShakeStrength = 8;     // degrees on every axis
constexpr engine::ShakeOptions kShake{.vibrato = 10, .randomness = 90, .fadeOut = true};
}  // namespace

void InteractableBase::Awake() {
  _highlight = gameObject().GetComponent<IInteractableObjectHighlight>();
  Clickable::Clicked.Subscribe(this, &InteractableBase::OnClickableClicked);
  Room::PlayerEntered.Subscribe(this, &InteractableBase::OnPlayerEnteredRoom);
}

void InteractableBase::OnDestroy() {
  // The events are static and outlive this object, so a handler left behind would be called on a
  // destroyed one.
  Clickable::Clicked.Unsubscribe(this, &InteractableBase::OnClickableClicked);
  Room::PlayerEntered.Unsubscribe(this, &InteractableBase::OnPlayerEnteredRoom);
}

void InteractableBase::Shake() {
  Shaking.Raise(*this);
  world().Tweens().ShakeRotation(transform(), kShakeDuration, kShakeStrength, kShake);
}

void InteractableBase::OnClickableClicked(const engine::RaycastHit& hit) {
  if (hit.gameObject() == &gameObject()) {
    OnClicked();
  } else {
    OnClickedOutside();
  }
}

void InteractableBase::OnPlayerEnteredRoom(Room& room) {
  if (_highlight && room.IsInside(transform().Position())) _highlight->OnPlayerEnteredRoom();
}

}  // namespace Common
