#include "engine/render/lamp.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"

namespace engine {

void Lamp::SetIntensity(float intensity) {
  intensity_ = std::max(intensity, 0.0f);
}

void Lamp::SetRange(float range) {
  range_ = std::max(range, 0.0f);
}

void Lamp::SetSpotAngle(float degrees) {
  spotAngle_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Lamp::Awake() {
  // A level file sets the fields directly; bring them into range as the setters would.
  SetIntensity(intensity_);
  SetRange(range_);
  SetSpotAngle(spotAngle_);
}

void Lamp::OnEnable() {
  // Rooms switch their lamps on and off during play: the list has room for every lamp from the first one on.
  RenderSystem::Of(world()).lamps_.Add(*this, world().CountOfType<Lamp>());
}

void Lamp::OnDisable() {
  RenderSystem::Of(world()).lamps_.Remove(*this);
}

}  // namespace engine
