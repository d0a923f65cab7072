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
  _addedVibrationPerFrame.push_back(type);
  _isCanPlayVibro = true;
}

void VibrationHandler::TryPlayVibration() {
  if (!_isCanPlayVibro) return;
  _isCanPlayVibro = false;
  PlayVibration(CalculateVibrationTypeByOrder());
}

MyHapticTypes VibrationHandler::CalculateVibrationTypeByOrder() const {
  int chosen = 0;
  for (MyHapticTypes request : _addedVibrationPerFrame)
    for (int j = 0; j < 3; ++j)
      if (request == _orderHaptic[j] && j > chosen) chosen = j;
  return _orderHaptic[chosen];
}

void VibrationHandler::PlayVibration(MyHapticTypes kind) {
  engine::Haptics& device = world().HapticDevice();
  const uint64_t frame = world().Time().FrameCount();
  if (kind == MyHapticTypes::Selection) {
    device.Play(engine::HapticEffect::Vibration, kSelectionVibrationMs, frame);
  } else if (auto it = _overrideHapticsType.find(static_cast<int>(kind)); it != _overrideHapticsType.end()) {
    device.Play(it->second, 0, frame);
  }
  _addedVibrationPerFrame.clear();
}

void MyVibration::Haptic(MyHapticTypes type) {
  if (Settings::VibrationEnabled()) VibrationHandler::Instance().AddVibration(type);
}

}  // namespace Brimlark
