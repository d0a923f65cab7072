/*
 * Gathers haptic requests during a frame and turns them into at most one device pulse. A request
 * passes the vibration setting, reaches the shared handler and raises a stored rank; LateUpdate
 * then plays the effect of that rank and clears it. The rank and a pending flag are the only state
 * passed between the two halves.
 */
#include "game/publisher/haptics.hpp"

#include "game/core/settings.hpp"

namespace Brimlark {
namespace {
// The selection tick is a plain device vibration of fixed length.
constexpr int kSelectionVibrationMs = 30;
}  // namespace

VibrationHandler::VibrationHandler()
    : _overrideHapticsType{{static_cast<int>(MyHapticTypes::LightImpact), engine::HapticEffect::LightImpact},
                           {static_cast<int>(MyHapticTypes::Selection), engine::HapticEffect::Vibration},
                           {static_cast<int>(MyHapticTypes::Failure), engine::HapticEffect::Failure}},
      _orderHaptic{MyHapticTypes::LightImpact, MyHapticTypes::Selection, MyHapticTypes::Failure} {}

VibrationHandler& VibrationHandler::Instance() {
  if (!_instance) _instance = engine::World::Current().FindObjectOfType<VibrationHandler>();
  if (!_instance) {
    engine::World& world = engine::World::Current();
    engine::GameObject& object = world.CreateObject("[Vibration Handler]");
    world.DontDestroyOnLoad(object);
    _instance = &object.AddComponent<VibrationHandler>();
  }
  return *_instance;
}

void VibrationHandler::AddVibration(MyHapticTypes type) {
  // The rank is the index in _orderHaptic and only rises: Failure (2) followed by Selection (1)
  // stays at 2. LightImpact is rank 0, the resting value, so only the flag below records it.
  for (int rank = 0; rank < 3; ++rank)
    if (type == _orderHaptic[rank] && rank > _strongestRequested) _strongestRequested = rank;
  _isCanPlayVibro = true;
}

void VibrationHandler::TryPlayVibration() {
  if (!_isCanPlayVibro) return;
  _isCanPlayVibro = false;
  PlayVibration(_orderHaptic[_strongestRequested]);
}

void VibrationHandler::PlayVibration(MyHapticTypes kind) {
  engine::Haptics& device = world().HapticDevice();
  const uint64_t frame = world().Time().FrameCount();
  if (kind == MyHapticTypes::Selection) {
    device.Play(engine::HapticEffect::Vibration, kSelectionVibrationMs, frame);
  } else if (auto it = _overrideHapticsType.find(static_cast<int>(kind)); it != _overrideHapticsType.end()) {
    device.Play(it->second, 0, frame);
  }
  // Without this reset a later LightImpact would play as the last stronger kind.
  _strongestRequested = 0;
}

void MyVibration::Haptic(MyHapticTypes type) {
  if (Settings::VibrationEnabled()) VibrationHandler::Instance().AddVibration(type);
}

}  // namespace Brimlark
