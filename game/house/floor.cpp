/*
 * Settles a floor's room list at creation and answers which floor holds a given room by searching
 * those lists.
 */
#include "game/house/floor.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"

namespace Common {

void Floor::Awake() {
  if (_rooms.empty()) {
    engine::Log::Info("Rooms are not assigned from the Inspector. Looking for rooms in children objects.", this);
    // Runs only for an empty list, so rooms set in the level are never mixed with found ones.
    for (Room* room : gameObject().GetComponentsInChildren<Room>()) _rooms.emplace_back(room);
  }
  if (_rooms.empty()) {
    engine::Log::Exception("NullReferenceException", "Floor " + gameObject().Name() + " doesn't have rooms initialized",
                           this);
  }
}

bool Floor::Contains(const Room& room) const {
  // Rooms are matched by address, not by name.
  return std::any_of(_rooms.begin(), _rooms.end(), [&room](const engine::Ref<Room>& r) { return r.Get() == &room; });
}

Floor* Floor::Find(const Room& room) {
  return engine::World::Current().FindObjectOfTypeWhere<Floor>(
      [&room](const Floor& floor) { return floor.Contains(room); });
}

}  // namespace Common
