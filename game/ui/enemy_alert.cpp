/*
 * Decides after the frame's updates whether the marker is visible and where it sits. MarkerPixel
 * gives both the answer and the screen point, and LateUpdate turns that point into canvas units
 * and adds the bob.
 */
#include "game/ui/enemy_alert.hpp"

#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/enemy/enemy_controller.hpp"

namespace UI {
namespace {

// The marker's bob: canvas units up and down, and swings per second.
constexpr float kBobHeight = 6;
constexpr float kBobRate = 2;

}  // namespace

void EnemyAlert::Start() {
  if (!_marker) return;
  if (auto* rect = _marker->GetComponent<engine::RectTransform>()) rect->SetAnchors({0, 0}, {0, 0});
  _marker->SetActive(false);
}

void EnemyAlert::LateUpdate() {
  if (!_marker) return;
  engine::Vec2 pixel;
  const bool shown = MarkerPixel(pixel);
  _marker->SetActive(shown);
  if (!shown) return;
  auto* rect = _marker->GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::Canvas* canvas = rect->GetCanvas();
  // The sine makes two full swings a second: at 0.125 s the angle is half of pi, so the offset is
  // the full 6 units.
  const float bob = kBobHeight * std::sin(static_cast<float>(world().Time().Time()) * kBobRate * 2 * 3.14159265f);
  // Anchored positions are in canvas units: with a scale factor of 2, pixel 400 becomes 200.
  rect->SetAnchoredPosition(pixel / (canvas ? canvas->ScaleFactor() : 1.0f) - engine::Vec2{0, bob});
}

bool EnemyAlert::MarkerPixel(engine::Vec2& pixel) {
  // The level's person, found again after a level change.
  if (!_enemy) _enemy = world().FindObjectOfType<Enemy::Controller>();
  if (!_enemy || _enemy->GetState() != Enemy::State::CheckingSpoiledObject) return false;
  const engine::Camera* camera = engine::Camera::Main(world());
  if (!camera) return false;
  const engine::Vec3 screen = camera->WorldToScreenPoint(_enemy->Position() + engine::Vec3{0, _headHeight, 0});
  // A point behind the camera can still project to x and y within the screen, so depth has to
  // decide.
  if (screen.z <= 0) return false;
  pixel = {screen.x, screen.y};
  return true;
}

}  // namespace UI
