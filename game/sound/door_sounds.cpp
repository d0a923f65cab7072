/*
 * Polls each door's state once a frame and plays a creak on a change into Opening or Closing.
 */
#include "game/sound/door_sounds.hpp"

namespace Sound {

void DoorSounds::Bind() {
  _doors.clear();
  for (Common::Door* door : world().FindObjectsOfType<Common::Door>(true)) _doors.push_back({door, door->GetState()});
}

void DoorSounds::LateUpdate() {
  for (Watched& watched : _doors) {
    if (!watched.door) continue;
    const Common::Door::State state = watched.door->GetState();
    const bool swings = state == Common::Door::State::Opening || state == Common::Door::State::Closing;
    // Reversing in mid-swing, Opening to Closing, creaks again; staying in either state does not.
    if (swings && state != watched.state) Play(_creak, watched.door->transform().Position());
    watched.state = state;
  }
}

}  // namespace Sound
