#pragma once

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "game/house/room.hpp"

namespace Common {

// A floor of the house: a group of rooms and the point where the enemy leaves and enters the floor.
//
// Lives on the floor's object. Its rooms are listed in the level file or, when the list is left empty, are the
// active rooms on the floor's object and below it at creation. Main thread only.
class Floor final : public engine::Behaviour {
 public:
  // The floor's entrance node, or null when the level sets none.
  engine::Transform* Entrance() const { return _entrance.Get(); }
  // Whether `room` is one of this floor's rooms.
  bool Contains(const Room& room) const;
  // The first active floor of the scene that contains `room`, or null. Asks the world on every call.
  static Floor* Find(const Room& room);

  // Level-file fields: "_rooms" (list of rooms; may be left empty) and "_entrance" (an object).
  template <class B>
  static void Describe(B& b) {
    b.Field("_rooms", &Floor::_rooms);
    b.Field("_entrance", &Floor::_entrance);
  }

 protected:
  void Awake() override;

 private:
  std::vector<engine::Ref<Room>> _rooms;
  engine::Ref<engine::Transform> _entrance;
};

}  // namespace Common
