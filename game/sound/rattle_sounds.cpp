/*
 * Subscribes to the Shaking event of each interactable found at Bind and plays the rattle where
 * the shaken object stands; the kept references let Unbind detach from the same set.
 */
#include "game/sound/rattle_sounds.hpp"

namespace Sound {

void RattleSounds::OnDestroy() {
  Unbind();
  LevelSound::OnDestroy();
}

void RattleSounds::Unbind() {
  for (const engine::Ref<Common::InteractableBase>& object : _objects)
    if (object) object->Shaking.Unsubscribe(this, &RattleSounds::Interactable_OnShaking);
  _objects.clear();
}

void RattleSounds::Bind() {
  // Without this, a second Bind would subscribe twice.
  Unbind();
  for (Common::InteractableBase* object : world().FindObjectsOfType<Common::InteractableBase>(true)) {
    object->Shaking.Subscribe(this, &RattleSounds::Interactable_OnShaking);
    _objects.emplace_back(object);
  }
}

void RattleSounds::Interactable_OnShaking(Common::InteractableBase& shaken) {
  Play(_rattle, shaken.transform().Position());
}

}  // namespace Sound
