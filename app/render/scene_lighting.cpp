/*
 * Rebuilds the frame's lamp list from the world; ScenePainter::Draw runs it before adding faces,
 * since their colours and the later lamp haze both read that list.
 */
#include "app/render/scene_lighting.hpp"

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

std::optional<Bounds> RoomOf(const Lamp& lamp, const Vec3& position) {
  // Walks from the lamp's own object up to the root, so of several boxes holding the lamp the
  // nearest in the hierarchy wins, not the smallest.
  for (const engine::Transform* t = &lamp.transform(); t; t = t->Parent())
    for (const auto& component : t->gameObject().Components())
      if (const auto* box = dynamic_cast<const engine::BoxCollider*>(component.get());
          box && box->IsTrigger() && box->IsActiveAndEnabled()) {
        const Bounds bounds = box->WorldBounds();
        if (bounds.Contains(position)) return bounds;
      }
  return std::nullopt;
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
    // Not clamped: white at intensity 2 gives 2 per channel, which DrawLampLight scales back for
    // its tint.
    light.color = Vec3(c.r, c.g, c.b) * lamp->Intensity();
    light.range = lamp->Range();
    // The angle is the full opening in degrees: 60 gives cos 30°, about 0.87.
    light.cosHalfAngle = std::cos(glm::radians(lamp->SpotAngle() * 0.5f));
    if (light.kind != Lamp::Kind::Spot) light.room = RoomOf(*lamp, light.position);
    lamps_.push_back(light);
  }
}

}  // namespace app
