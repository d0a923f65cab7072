#pragma once

#include <map>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/haptics.hpp"

enum class MyHapticTypes { LightImpact = 0, Selection = 1, Failure = 2 };

namespace Brimlark {

// Requests of one frame merged into one pulse, the strongest kind winning, played after all updates of that frame.
// Lives on its own object kept across scene loads.
class VibrationHandler : public engine::Behaviour {
 public:
  VibrationHandler();

  // The handler, found in the loaded scenes or created on an object "[Vibration Handler]" kept across loads.
  static VibrationHandler& Instance();

  void AddVibration(MyHapticTypes type);

 protected:
  void LateUpdate() override { TryPlayVibration(); }

 private:
  void TryPlayVibration();
  void PlayVibration(MyHapticTypes kind);

  static inline engine::Ref<VibrationHandler> _instance;
  // Of this frame's requests only the strongest counts: its place in _orderHaptic.
  int _strongestRequested = 0;
  bool _isCanPlayVibro = false;
  std::map<int, engine::HapticEffect> _overrideHapticsType;
  MyHapticTypes _orderHaptic[3];
};

// The one entry point for gameplay haptics: requests are dropped while vibration is switched off.
class MyVibration {
 public:
  static void Haptic(MyHapticTypes type);
};

}  // namespace Brimlark
