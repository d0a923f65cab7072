/*
 * Resolves an object's name to a place on the screen, for world objects through their collider and
 * the main camera, for UI elements through their RectTransform. Both functions scan all objects
 * for a single active match, then check that its centre is on screen. Each way out without a
 * result writes a message to `problem`; on success `problem` is left as it was.
 */
#include "app/script/screen_target.hpp"

#include "app/script/message_text.hpp"

#include "engine/physics/bounds.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"

namespace app {
namespace {

// The borders count as on screen, including x equal to the width and y equal to the height.
bool OnScreen(engine::World& world, engine::Vec2 point) {
  const engine::Vec2 size = world.ScreenSize();
  return point.x >= 0 && point.y >= 0 && point.x <= size.x && point.y <= size.y;
}

}  // namespace

std::optional<ScreenBox> ObjectScreenBox(engine::World& world, const std::string& name, std::string& problem) {
  engine::GameObject* match = nullptr;
  for (const auto& object : world.Objects()) {
    if (!object || !object->ActiveInHierarchy() || object->Name() != name) continue;
    // The scan goes on after the first match just to find a second one, as the name would then be
    // ambiguous. Objects without a collider count here too, since the collider is looked up later.
    if (match) {
      problem = "more than one active object is named " + QuoteForMessage(name);
      return std::nullopt;
    }
    match = object.get();
  }
  if (!match) {
    problem = "no active object is named " + QuoteForMessage(name);
    return std::nullopt;
  }
  engine::Collider* collider = match->GetComponent<engine::Collider>();
  if (!collider) {
    problem = QuoteForMessage(name) + " has no collider to tap";
    return std::nullopt;
  }
  engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) {
    problem = "there is no main camera to tap " + QuoteForMessage(name) + " through";
    return std::nullopt;
  }
  const engine::Bounds bounds = collider->WorldBounds();
  const engine::Vec3 screen = camera->WorldToScreenPoint(bounds.Center());
  const engine::Vec2 center{screen.x, screen.y};
  // A depth of zero or less means the centre is not in front of the camera, so its x and y cannot
  // be used.
  if (screen.z <= 0 || !OnScreen(world, center)) {
    problem = QuoteForMessage(name) + " is off screen";
    return std::nullopt;
  }
  engine::Vec2 halfExtent{0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of `corner` choose max or min per axis: 5 is binary 101, so max.x, min.y,
    // max.z.
    const engine::Vec3 p{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                         corner & 4 ? bounds.max.z : bounds.min.z};
    const engine::Vec3 s = camera->WorldToScreenPoint(p);
    // Takes the largest distance from the centre per axis, so the box is symmetric: corners at x
    // 90 and 130 around a centre of 100 give 30, a box from 70 to 130. Corners not in front of the
    // camera are left out.
    if (s.z > 0) halfExtent = glm::max(halfExtent, glm::abs(engine::Vec2(s.x, s.y) - center));
  }
  return ScreenBox{center, halfExtent};
}

std::optional<engine::Vec2> UiScreenPoint(engine::World& world, const std::string& name, std::string& problem) {
  engine::RectTransform* match = nullptr;
  for (const auto& object : world.Objects()) {
    if (!object || !object->ActiveInHierarchy() || object->Name() != name) continue;
    auto* rect = object->GetComponent<engine::RectTransform>();
    // An object of the same name that has no RectTransform is passed over and does not make the
    // name ambiguous.
    if (!rect) continue;
    if (match) {
      problem = "more than one active UI element is named " + QuoteForMessage(name);
      return std::nullopt;
    }
    match = rect;
  }
  if (!match) {
    problem = "no active UI element is named " + QuoteForMessage(name);
    return std::nullopt;
  }
  const engine::Vec2 point = match->ScreenRect().Center();
  if (!OnScreen(world, point)) {
    problem = "UI element " + QuoteForMessage(name) + " is off screen";
    return std::nullopt;
  }
  return point;
}

}  // namespace app
