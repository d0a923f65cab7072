#include "app/render/scene_lighting.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/render_system.hpp"

namespace app {
namespace {

using engine::Bounds;
using engine::Lamp;
using engine::Vec3;

const Vec3 kKeyDirection = glm::normalize(Vec3(-0.35f, 0.75f, -0.55f));  // towards the key light
constexpr float kAmbient = 0.3f;
constexpr float kKey = 0.2f;
// How far outside its room a room lamp still reaches, world units: far enough for the walls around the room.
constexpr float kRoomSpill = 0.3f;
// Share of a room's light that fades with the distance from the lamp, so walls near it read brighter.
constexpr float kRoomFalloff = 0.4f;

float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float DistanceOutside(const Bounds& box, const Vec3& p) {
  const Vec3 outside = glm::max(glm::max(box.min - p, p - box.max), Vec3(0));
  return glm::length(outside);
}

// Half-Lambert: faces turned away from a light still get some of it, which keeps rooms readable.
float Wrap(const Vec3& n, const Vec3& towardsLight) {
  const float d = glm::dot(n, towardsLight);
  return std::clamp((d + 0.6f) / 1.6f, 0.0f, 1.0f);
}

std::optional<Bounds> RoomOf(const Lamp& lamp, const Vec3& position) {
  for (const engine::Transform* t = &lamp.transform(); t; t = t->Parent())
    for (const auto& component : t->gameObject().Components())
      if (const auto* box = dynamic_cast<const engine::BoxCollider*>(component.get());
          box && box->IsTrigger() && box->IsActiveAndEnabled()) {
        const Bounds bounds = box->WorldBounds();
        if (bounds.Contains(position)) return bounds;
      }
  return std::nullopt;
}

float Weight(const LampLight& lamp, const Vec3& p, const Vec3& n) {
  const Vec3 towards = lamp.position - p;
  const float distance = glm::length(towards);
  const Vec3 towardsUnit = distance > 1e-5f ? towards / distance : -lamp.direction;
  switch (lamp.kind) {
    case Lamp::Kind::Spot: {
      if (lamp.range <= 0 || distance >= lamp.range) return 0;
      const float cosAngle = glm::dot(-towardsUnit, lamp.direction);
      const float cone = Smoothstep(lamp.cosHalfAngle, lamp.cosHalfAngle + 0.05f, cosAngle);
      return cone * (1 - distance / lamp.range) * Wrap(n, towardsUnit);
    }
    case Lamp::Kind::Point:
    case Lamp::Kind::Directional: {
      if (lamp.room) {
        const float inside = 1 - Smoothstep(0, kRoomSpill, DistanceOutside(*lamp.room, p));
        const float reach = std::max(glm::length(lamp.room->Extents()), 1e-3f);
        const float near = 1 - kRoomFalloff * std::min(distance / reach, 1.0f);
        return inside * near * Wrap(n, towardsUnit);
      }
      if (lamp.kind == Lamp::Kind::Directional) return Wrap(n, -lamp.direction);
      if (lamp.range <= 0 || distance >= lamp.range) return 0;
      const float fade = 1 - distance / lamp.range;
      return fade * fade * Wrap(n, towardsUnit);
    }
  }
  return 0;
}

}  // namespace

void SceneLighting::Gather(engine::World& world) {
  lamps_.clear();
  for (const Lamp* lamp : world.Render().Lamps()) {
    const engine::Transform& t = lamp->transform();
    LampLight light;
    light.kind = lamp->LampKind();
    light.position = t.Position();
    light.direction = t.Forward();
    const engine::Color c = lamp->LightColor();
    light.color = Vec3(c.r, c.g, c.b) * lamp->Intensity();
    light.range = lamp->Range();
    light.cosHalfAngle = std::cos(glm::radians(lamp->SpotAngle() * 0.5f));
    if (light.kind != Lamp::Kind::Spot) light.room = RoomOf(*lamp, light.position);
    lamps_.push_back(light);
  }
}

Vec3 SceneLighting::LightAt(const Vec3& p, const Vec3& n) const {
  Vec3 light(kAmbient + kKey * std::max(0.0f, glm::dot(n, kKeyDirection)));
  for (const LampLight& lamp : lamps_) light += lamp.color * Weight(lamp, p, n);
  return light;
}

}  // namespace app
