/*
 * Runs the ghost as a state machine driven by clicks, room events, finished movements and finished
 * animations. A click starts a flight that ends in Idle. Possess flies to the object, turns and
 * plays an animation; when that ends, the ghost's own object is switched off until Unpossess
 * switches it on again. Light starts a task that waits for the ghost to be close above a floor and
 * then calls Kill, after which clicks, moves and new exposures are refused. The room and click
 * events are static and outlive the ghost, so OnDestroy must undo every subscription made in
 * Awake.
 */
#include "game/ghost/player_controller.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/tasks/task_runner.hpp"
#include "game/core/clickable.hpp"
#include "game/core/constants.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_movement.hpp"
#include "game/house/room.hpp"

namespace Player {
namespace {

// How close above a floor an exposed ghost must come before it dies, world units.
constexpr float kDeadlyFloorDistance = 1.47f;
// Tap targets closer than this to a "Ghost Obstacle" collider are nudged along x by kObstacleNudge.
constexpr float kObstacleReach = 0.4f;
constexpr float kObstacleNudge = 0.3f;
// Seconds of the turns back to the viewer and to a possessed object.
constexpr float kTurnDuration = 1.0f;
// Cross-fade into an idle state, as a fraction of that state's length.
constexpr float kIdleTransition = 0.5f;
// Room for the longest object name a possession log line is expected to carry.
constexpr size_t kLoggedNameBytes = 64;

// The room's name travels with the exposure and ends up in _caughtBy if the ghost dies of it.
Exposure RoomLightOf(const Common::Room& room) {
  return {Exposure::Source::RoomLight, room.gameObject().Name()};
}

}  // namespace

void Controller::Awake() {
  _movement = gameObject().GetComponent<Movement>();
  _animator = gameObject().GetComponentInChildren<engine::Animator>();
  _animationsCallbacks = gameObject().GetComponentInChildren<AnimationCallbacks>();
  // The ghost carries on without the component: states still change and effects still play, but
  // the flights are left out.
  if (!_movement) engine::Log::Error("Player.Controller on " + gameObject().Name() + " has no Player.Movement", this);
  if (_animationsCallbacks) {
    _animationsCallbacks->PossessionAnimationFinished.Subscribe(this, &Controller::OnPossessionAnimationFinished);
    _animationsCallbacks->UnpossessionAnimationFinished.Subscribe(this, &Controller::OnUnpossessionAnimationFinished);
    _animationsCallbacks->DeathAnimationFinished.Subscribe(this, &Controller::OnDeathAnimationFinished);
  }
  Common::Room::LightOn.Subscribe(this, &Controller::OnRoomLightOn);
  Common::Room::PlayerEntered.Subscribe(this, &Controller::OnEnteredRoom);
  Common::Clickable::Clicked.Subscribe(this, &Controller::OnClicked);

  _alive = true;
  _possessedName.reserve(kLoggedNameBytes);
  _unpossessedName.reserve(kLoggedNameBytes);
  // Any of the five may be unset. All are stopped before Idle below starts its own.
  for (auto* effect : {&_idleParticlesys, &_movementParticlesys, &_possessionParticlesys, &_unpossessionParticlesys,
                       &_deathParticlesys}) {
    if (*effect) (*effect)->Stop();
  }
  Idle();
}

void Controller::OnDestroy() {
  if (_animationsCallbacks) {
    _animationsCallbacks->PossessionAnimationFinished.Unsubscribe(this, &Controller::OnPossessionAnimationFinished);
    _animationsCallbacks->UnpossessionAnimationFinished.Unsubscribe(this, &Controller::OnUnpossessionAnimationFinished);
    _animationsCallbacks->DeathAnimationFinished.Unsubscribe(this, &Controller::OnDeathAnimationFinished);
  }
  Common::Room::LightOn.Unsubscribe(this, &Controller::OnRoomLightOn);
  Common::Room::PlayerEntered.Unsubscribe(this, &Controller::OnEnteredRoom);
  Common::Clickable::Clicked.Unsubscribe(this, &Controller::OnClicked);
}

engine::Vec3 Controller::Position() const {
  return transform().Position();
}

// --- states ------------------------------------------------------------------------------------------------------

void Controller::SetState(State state) {
  _state = state;
  switch (state) {
    case State::Idle:
      PlayParticlesys(_idleParticlesys.Get());
      break;
    case State::Moving:
      PlayParticlesys(_movementParticlesys.Get());
      break;
    case State::Unpossesing:
      PlayParticlesys(_unpossessionParticlesys.Get());
      break;
    case State::Dead:
      PlayParticlesys(_deathParticlesys.Get());
      break;
    // These states leave the current effect playing. The possession effect starts later, in
    // TurnToPossessedObject, once the turn is finished.
    case State::Possessing:
    case State::Hidden:
    case State::Spoiling:
      break;
  }
}

// Leaves at most one of the five effects playing. When the wanted one is unset and arrives as
// null, the others are stopped all the same.
void Controller::PlayParticlesys(engine::ParticleEffect* effect) {
  for (engine::ParticleEffect* other : {_deathParticlesys.Get(), _idleParticlesys.Get(), _movementParticlesys.Get(),
                                        _possessionParticlesys.Get(), _unpossessionParticlesys.Get()}) {
    if (other && other != effect) other->Stop();
  }
  if (effect) effect->Play();
}

void Controller::Idle() {
  SetState(State::Idle);
  // Range leaves out its upper bound, so the draw is 1 or 2 and either idle animation can come up.
  if (_animator) _animator->CrossFade(world().Rng().Range(1, 3) == 1 ? "Idle 1" : "Idle 2", kIdleTransition);
  if (_movement) _movement->Rotate({0, _idleYRotation, 0}, kTurnDuration);
}

// --- flights -------------------------------------------------------------------------------------------------------

void Controller::OnClicked(const engine::RaycastHit& hit) {
  if (_paused) return;
  // Idle, Moving and Spoiling remain, so a tap during a flight gives the ghost a new target.
  if (_state == State::Possessing || _state == State::Unpossesing || _state == State::Hidden || _state == State::Dead)
    return;
  // Tested beside the state because _alive stays false after Kill, whatever state a later call may
  // set.
  if (!_alive) return;
  const engine::GameObject* object = hit.gameObject();
  if (!object) return;
  const bool wall = object->CompareTag(GameNames::kWallTag);
  if (!wall && !object->CompareTag(GameNames::kFloorTag)) return;

  SetState(State::Moving);
  // The house is seen from the side: flights keep the ghost at its depth, and a wall is flown to at its own height.
  engine::Vec3 target{hit.point.x, wall ? object->transform().Position().y : hit.point.y, _zAxis};

  const engine::LayerMask obstacles = world().Layers().GetMask({GameNames::kGhostObstacleLayer});
  const auto nearby = world().Physics().OverlapSphere(target, kObstacleReach, obstacles);
  if (!nearby.empty()) {
    // Moves the target away from the first collider found: a tap at x = 2.0 beside an obstacle at
    // 2.2 becomes 1.7, and beside one at 1.8 it becomes 2.3. With equal x there is no side to
    // choose and the target stays.
    const float obstacleX = nearby.front()->transform().Position().x;
    if (obstacleX > target.x) {
      target.x -= kObstacleNudge;
    } else if (obstacleX < target.x) {
      target.x += kObstacleNudge;
    }
  }

  // Ignored clicks have returned by now, so they do not count as an action of this frame.
  MarkActed();
  if (!_movement) return;
  // The point looked at is at the ghost's own height, so the direction stays level even when the
  // target is higher or lower.
  _movement->LookAt({target.x, Position().y, target.z});
  _movement->Move(target, [this] { Idle(); });
}

void Controller::Move(const engine::Vec3& position, std::function<void()> callback) {
  if (_state == State::Dead) return;
  SetState(State::Moving);
  if (!_movement) return;
  _movement->Move(position, [this, callback = std::move(callback)] {
    // Idle comes before the callback, so that a callback which calls Possess finds a state that
    // Possess accepts.
    Idle();
    if (callback) callback();
  });
}

// --- possession ----------------------------------------------------------------------------------------------------

void Controller::Possess(IPossessable& obj, std::function<void()> /*callback*/) {
  if (_state != State::Idle && _state != State::Moving) return;
  SetState(State::Possessing);
  MarkActed();
  _possessingObj = &obj;
  if (!_movement) return;
  // The flight keeps a Ref instead of a plain reference: if the object is destroyed on the way, it
  // reads null on arrival and no turn is made.
  engine::Ref<IPossessable> target = &obj;
  _movement->Move(obj.Destination().Position(), [this, target] { TurnToPossessedObject(target); });
}

void Controller::TurnToPossessedObject(engine::Ref<IPossessable> obj) {
  if (!obj) return;
  const engine::Quat facing = engine::math::LookRotation(obj->transform().Position() - Position());
  const engine::Vec3 angles = engine::math::ToEuler(facing);
  // The x angle is set to 0, so the ghost does not tip towards an object above or below it.
  // Animation and effect wait for the end of the turn, and the end of the animation leads to
  // OnPossessionAnimationFinished.
  _movement->Rotate({0, angles.y, angles.z}, kTurnDuration, [this] {
    if (_animator) _animator->Play("Possession");
    PlayParticlesys(_possessionParticlesys.Get());
  });
}

void Controller::OnPossessionAnimationFinished() {
  gameObject().SetActive(false);
  IPossessable* obj = _possessingObj.Get();
  if (!obj) return;
  // Taken before OnPossessed runs, so the log line does not depend on what the object does there.
  _possessedName = obj->transform().gameObject().Name();
  obj->OnPossessed();
  engine::Log::Info({"Possessed ", _possessedName});
  _possessingObj = nullptr;
}

void Controller::Unpossess(IPossessable& obj) {
  // A finished possession leaves the state at Possessing, which is refused here. Another call,
  // such as OnHidden or OnSpoiling, must have changed the state before the ghost can come out.
  if (_state == State::Possessing || _state == State::Unpossesing || _state == State::Dead) return;
  SetState(State::Unpossesing);
  MarkActed();
  // Turned before the object is switched on, so the ghost appears already facing the opposite way.
  transform().Rotate(engine::math::kUp, 180);
  gameObject().SetActive(true);
  if (_animator) _animator->Play("Unpossession");
  _unpossessedName = obj.transform().gameObject().Name();
  obj.OnUnpossessed();
  engine::Log::Info({"Unpossessed ", _unpossessedName});
}

void Controller::OnUnpossessionAnimationFinished() {
  engine::Log::Info("Unpossessd animation finished");
  Idle();
}

void Controller::OnHidden() {
  // The light check reads this flag and not the state. Unpossess leaves it set; OnUnhidden clears
  // it.
  _hidden = true;
  SetState(State::Hidden);
}

void Controller::OnUnhidden() {
  // Cleared first, or the exposure below would be ignored. The room has to be asked because a
  // light that went on during hiding was ignored then and raises no new event now.
  _hidden = false;
  const Common::Room* room = Common::Room::GetRoomWithPlayer();
  if (room && room->IsLightOn()) OnExposedToLight(RoomLightOf(*room));
}

void Controller::OnSpoiling() {
  SetState(State::Spoiling);
}

// --- light -----------------------------------------------------------------------------------------------------------

void Controller::OnRoomLightOn(Common::Room& room) {
  if (room.IsPlayerInside()) OnExposedToLight(RoomLightOf(room));
}

// Complements OnRoomLightOn: that one handles a light switched on around the ghost, this one a
// ghost flying into a room already lit.
void Controller::OnEnteredRoom(Common::Room& room) {
  if (room.IsLightOn()) OnExposedToLight(RoomLightOf(room));
}

void Controller::OnExposedToLight() {
  OnExposedToLight(Exposure{});
}

void Controller::OnExposedToLight(Exposure exposure) {
  if (_state == State::Dead) return;
  if (_hidden) {
    engine::Log::Info("<color=green>Exposed to light, but hidden</color>");
    return;
  }
  // Every exposure starts its own task, so several can wait at once. The first to find the floor
  // near kills the ghost; the others then see _alive false and end.
  world().Tasks().Start(*this, KillWhenAboveFloor(this, std::move(exposure)));
}

// Both parameters are taken by value because the coroutine runs on after its caller has returned.
// The Ref reads null once the ghost is destroyed, which ends the loop.
engine::Task Controller::KillWhenAboveFloor(engine::Ref<Controller> ghost, Exposure exposure) {
  // The state is deliberately not looked at again: a ghost caught in mid-air dies when it next comes down, even if
  // it hid meanwhile. Only a ghost that is already dead (from another exposure) is spared a second death.
  while (ghost) {
    if (!ghost->_alive) co_return;
    if (ghost->_movement && ghost->_movement->IsAboveFloor(kDeadlyFloorDistance)) {
      ghost->Kill(exposure);
      co_return;
    }
    // Reached only when the floor is too far away, so a ghost that is low enough in the first pass
    // dies without ExposedInAir being raised.
    ghost->MarkExposedInAir();
    co_yield engine::WaitFrame{};
  }
}

void Controller::MarkExposedInAir() {
  // The task calls this every frame while it waits; the flag limits the event to one per wait in
  // the air.
  if (_exposedInAir) return;
  _exposedInAir = true;
  ExposedInAir.Raise();
}

void Controller::MarkActed() {
  _actedFrame = world().Time().FrameCount();
}

bool Controller::ActedThisFrame() const {
  // Comparing frame numbers needs no reset: the answer turns false by itself in the next frame.
  return _actedFrame == world().Time().FrameCount();
}

void Controller::Kill(const Exposure& exposure) {
  _alive = false;
  _exposedInAir = false;
  // Stored before Died is raised, so that its subscribers can already read the cause.
  _caughtBy = exposure;
  SetState(State::Dead);
  // Ends a flight under way, whose callback would otherwise take the ghost from Dead back to Idle.
  if (_movement) _movement->KillAllTweens();
  if (Managers::LevelManager* rules = Managers::LevelManager::Instance()) rules->OnPlayerExposedToLight();
  if (_animator) _animator->Play("Death");
  Died.Raise();
  engine::Log::Info("<color=red>Exposed to light. Dead</color>");
}

void Controller::OnDeathAnimationFinished() {
  gameObject().SetActive(false);
}

}  // namespace Player
