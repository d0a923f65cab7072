#include "game/sound/mirror_sounds.hpp"

#include <algorithm>

#include "game/interactables/cleaning_plane.hpp"
#include "game/interactables/moving_sphere.hpp"

namespace Sound {
namespace {

// How quickly the scrub follows the brush's speed: it swells and fades over about a tenth of a second instead of
// jumping with every frame's movement.
constexpr float kRubResponseSeconds = 0.1f;

}  // namespace

void MirrorSounds::Bind() {
  _brush = world().FindObjectOfType<Common::MovingSphere>(true);
  _plane = world().FindObjectOfType<Common::CleaningPlane>(true);
  _brushOut = false;
  _rubVolume = 0;
  _cleaned = _plane && _plane->Alpha() < 1;
  if (_rubSource) _rubSource->Stop();
}

void MirrorSounds::LateUpdate() {
  if (_plane && !_cleaned && _plane->Alpha() < 1) {
    _cleaned = true;
    Play(_chime, _plane->transform().Position());
  }
  Rub();
}

void MirrorSounds::Rub() {
  if (!_rubSource) return;
  const bool out = _brush && _brush->gameObject().ActiveInHierarchy();
  if (!out) {
    if (_brushOut) _rubSource->Stop();
    _brushOut = false;
    return;
  }
  const engine::Vec3 position = _brush->transform().Position();
  const float dt = world().Time().UnscaledDeltaTime();
  // The first frame out only notes where the brush is.
  const float speed = _brushOut && dt > 0 ? glm::length(position - _lastBrushPosition) / dt : 0;
  _lastBrushPosition = position;
  if (!_brushOut) {
    _brushOut = true;
    _rubVolume = 0;
    _rubSource->SetVolume(0);
    _rubSource->Play();
  }
  const float target = std::min(speed / _fullSpeed, 1.0f);
  _rubVolume += (target - _rubVolume) * std::min(dt / kRubResponseSeconds, 1.0f);
  _rubSource->SetVolume(_rubVolume);
  _rubSource->transform().SetPosition(position);
}

}  // namespace Sound
