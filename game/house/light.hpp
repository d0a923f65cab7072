#pragma once

#include <memory>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/audio_clip.hpp"
#include "engine/render/audio_source.hpp"
#include "game/core/collision_events.hpp"

namespace Player {
class Controller;
struct Exposure;
}  // namespace Player

namespace Common {

// A switchable light object (the enemy's flashlight is one): switched on it is its object active, clicking on; its
// trigger volume, the lit area, exposes the ghost to light on contact (the ghost's controller decides whether it
// dies). Every light switches itself on at creation, clicking once.
//
// Lives on the light's object with an AudioSource; the lit area is the first Common::CollisionEvents relay on the
// object or below it. Main thread only.
class Light : public engine::Behaviour {
 public:
  // Activates the light's object and plays the click; nothing when already on.
  void TurnOn();
  // Deactivates the light's object (its volume then reports nothing); nothing when already off. No sound.
  void TurnOff();
  // Off when on, on when off.
  void Toggle();
  bool IsOn() const { return _isOn; }
  // What this light is to a ghost it catches: the flashlight of the person ("Enemy"-tagged object) carrying it, or
  // else the light of the room it stands in.
  Player::Exposure AsExposure() const;

  // Level-file field: "_switchOnAudclip" (the click, a WAV asset; none plays nothing).
  template <class B>
  static void Describe(B& b) {
    b.Field("_switchOnAudclip", &Light::_switchOnAudclip);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void CollisionEvents_OnTriggerEntered(engine::Collider& other);

  engine::Ref<CollisionEvents> _colliisonEvents;
  engine::Ref<Player::Controller> _playerController;
  std::shared_ptr<const engine::AudioClip> _switchOnAudclip;
  engine::Ref<engine::AudioSource> _audsource;
  bool _isOn = false;
};

}  // namespace Common
