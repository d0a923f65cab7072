#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/tasks/task.hpp"
#include "game/core/collision_events.hpp"
#include "game/core/contracts.hpp"
#include "game/ghost/player_state.hpp"

namespace Common {
class Room;
}

namespace Player {

class Movement;

// Which light reached the ghost: the losing window tells the player what caught them.
struct Exposure {
  enum class Source {
    Unknown,     // reported without saying which light
    RoomLight,   // the lamp of the room named `name`
    Flashlight,  // the flashlight carried by the person named `name`
  };
  Source source = Source::Unknown;
  std::string name;
};

// The ghost, the player's character. It turns taps on the floor or a wall into flights, flies into the objects that
// ask to be possessed and comes back out of them, keeps the hidden flag, and dies by light: exposed while not hidden,
// it dies as soon as it is within reach of a floor. Each state has a particle effect and an animation of its own.
//
// Lives on the ghost's object (tagged "Player") beside Player::Movement; the animator, its Player::AnimationCallbacks
// relay and the five effects are on that object or below it. The animator's controller provides the states
// "Idle 1", "Idle 2", "Fly", "Possession", "Unpossession" and "Death"; the last three report their ends through the
// relay. The controller keeps listening to taps, rooms and its relay while its object is inactive (inside an
// object). Main thread only.
class Controller final : public engine::Behaviour, public Common::IPausable {
 public:
  // Raised once, when the ghost is killed.
  engine::Event<> Died;
  // Raised once, when a light reaches the ghost out of reach of any floor: it is doomed and dies when it next comes
  // down (see OnExposedToLight). Not raised for an exposure that kills at once.
  engine::Event<> ExposedInAir;

  // Flies into `obj`, turns to it, plays "Possession" and, when that ends, vanishes (its object is deactivated) and
  // calls obj.OnPossessed(). Accepted only while Idle or Moving (it replaces a tap flight); ignored otherwise.
  // `callback` is accepted for the callers' sake and never run. `obj` must outlive the possession.
  void Possess(IPossessable& obj, std::function<void()> callback = {});
  // Comes back out of `obj`: half a turn about its own up axis, visible again, "Unpossession", obj.OnUnpossessed(),
  // and Idle when the animation ends. Ignored while Possessing, Unpossesing or Dead.
  void Unpossess(IPossessable& obj);
  // A hiding place holds the ghost: Hidden becomes true, state Hidden.
  void OnHidden();
  // The ghost leaves its hiding place: Hidden becomes false, and a lit room around it exposes it.
  void OnUnhidden();
  // The object holding the ghost is being spoiled: state Spoiling.
  void OnSpoiling();
  // A light reached the ghost. Nothing when dead; only a log line when hidden; otherwise the ghost dies as soon as a
  // floor is within 1.47 units below it, checked now and then once per frame, whatever happens meanwhile. Dying once
  // ends every other such wait: Died is raised once per ghost. `exposure` says which light it was; the one whose
  // wait kills is kept as CaughtBy.
  void OnExposedToLight();
  void OnExposedToLight(Exposure exposure);
  // Flies to the world point `position` (state Moving), then goes Idle and runs `callback` (may be empty). Nothing
  // when dead.
  void Move(const engine::Vec3& position, std::function<void()> callback = {});
  // Enters `state` with its particle effect: Idle, Moving, Unpossesing and Dead play their own and stop the others;
  // Possessing, Hidden and Spoiling leave the effects as they are.
  void SetState(State state);
  State GetState() const { return _state; }

  // True from an exposure that left the ghost in the air (ExposedInAir) until it dies.
  bool IsExposedInAir() const { return _exposedInAir; }
  // The exposure that killed the ghost; empty while it lives.
  const std::optional<Exposure>& CaughtBy() const { return _caughtBy; }
  // Whether the ghost took an order in the current frame: a tap flight, a possession or a return from an object it
  // accepted. What the player's tap achieved is judged from it (see Feedback::TapVerdict).
  bool ActedThisFrame() const;

  bool Hidden() const { return _hidden; }
  void SetHidden(bool hidden) { _hidden = hidden; }
  // World position of the ghost's node.
  engine::Vec3 Position() const;

  // Common::IPausable: while paused, taps are ignored; flights, possessions, the light rule and death go on.
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  void Pause() override { _paused = true; }
  void Resume() override { _paused = false; }

  // Level-file fields: "_zAxis" (world depth of tap flights), "_idleYRotation" (degrees about the vertical when
  // idle, default 180) and the five effects "_movementParticlesys", "_possessionParticlesys",
  // "_unpossessionParticlesys", "_idleParticlesys", "_deathParticlesys" (object paths; each may be left out).
  template <class B>
  static void Describe(B& b) {
    b.Field("_zAxis", &Controller::_zAxis);
    b.Field("_movementParticlesys", &Controller::_movementParticlesys);
    b.Field("_possessionParticlesys", &Controller::_possessionParticlesys);
    b.Field("_unpossessionParticlesys", &Controller::_unpossessionParticlesys);
    b.Field("_idleParticlesys", &Controller::_idleParticlesys);
    b.Field("_deathParticlesys", &Controller::_deathParticlesys);
    b.Field("_idleYRotation", &Controller::_idleYRotation);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Idle();
  void Kill(const Exposure& exposure);
  void MarkExposedInAir();
  void MarkActed();
  // Stops every effect but `effect` (death, idle, movement, possession, unpossession), then plays `effect`.
  void PlayParticlesys(engine::ParticleEffect* effect);
  void TurnToPossessedObject(engine::Ref<IPossessable> obj);
  // The wait of the light rule: a task on the world's runner (it must go on while the ghost's object is inactive),
  // which ends without effect once the ghost is destroyed.
  static engine::Task KillWhenAboveFloor(engine::Ref<Controller> ghost, Exposure exposure);

  void OnClicked(const engine::RaycastHit& hit);
  void OnRoomLightOn(Common::Room& room);
  void OnEnteredRoom(Common::Room& room);
  void OnPossessionAnimationFinished();
  void OnUnpossessionAnimationFinished();
  void OnDeathAnimationFinished();

  engine::Ref<engine::Animator> _animator;
  engine::Ref<Movement> _movement;
  engine::Ref<AnimationCallbacks> _animationsCallbacks;
  engine::Ref<IPossessable> _possessingObj;
  float _zAxis = 0;
  bool _alive = true;
  engine::Ref<engine::ParticleEffect> _movementParticlesys;
  engine::Ref<engine::ParticleEffect> _possessionParticlesys;
  engine::Ref<engine::ParticleEffect> _unpossessionParticlesys;
  engine::Ref<engine::ParticleEffect> _idleParticlesys;
  engine::Ref<engine::ParticleEffect> _deathParticlesys;
  State _state = State::Idle;
  float _idleYRotation = 180;
  bool _paused = false;
  bool _hidden = false;
  bool _exposedInAir = false;
  std::optional<Exposure> _caughtBy;
  // Frame count of the last accepted order.
  std::optional<uint64_t> _actedFrame;
  // The names for the possession log lines, copied before the object is told (what it does then may take it away);
  // kept, so that a possession does not allocate.
  std::string _possessedName;
  std::string _unpossessedName;
};

}  // namespace Player
