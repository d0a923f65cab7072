#pragma once

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/core/contracts.hpp"

namespace Common {

class Room;

// Base of every object of the house the player taps to have the ghost act on it (scaring objects, hiding places,
// mini-game starters). It turns the shared tap event into OnClicked (this object's own collider was the nearest hit)
// or OnClickedOutside (another tappable object's was), so every interactable of the level hears exactly one of the
// two per tap on a tappable object; a tap that hits nothing tappable reaches neither. It also tells the object's
// highlight behaviour when the ghost enters the room that holds the object, and offers the shake the objects play
// when the ghost takes possession of them.
//
// Derived classes that override Awake call this Awake first; those that override OnDestroy end with this OnDestroy.
// The highlight is the first Common::IInteractableObjectHighlight on the same object when this one wakes (usually
// the derived object itself); without one, the ghost's room entries are ignored. Main thread only.
class InteractableBase : public engine::Behaviour {
 public:
  // Raised with this object each time Shake starts.
  engine::Event<InteractableBase&> Shaking;

  // Starts a rotation shake of this object's node and returns: 1.2 s, up to 8 degrees on every axis, 10 swings per
  // second, randomness 90, fading out. Nothing waits for it; it ends at the rotation it started from.
  virtual void Shake();
  // A tap hit this object.
  virtual void OnClicked() = 0;
  // A tap hit another tappable object.
  virtual void OnClickedOutside() = 0;

 protected:
  // Takes the highlight and subscribes to Clickable::Clicked and Room::PlayerEntered.
  void Awake() override;
  // Unsubscribes from both.
  void OnDestroy() override;

 private:
  void OnClickableClicked(const engine::RaycastHit& hit);
  void OnPlayerEnteredRoom(Room& room);

  engine::Ref<IInteractableObjectHighlight> _highlight;
};

}  // namespace Common
