/*
 * Converts between pixels, camera-space directions and world points for a perspective camera,
 * working from the transform's position and rotation rather than from the matrices. Picking and
 * projection share one convention: view vectors scaled so that z is 1, and pixel y flipped because
 * it grows downwards. A camera sits in the render system's list while enabled, and the main camera
 * is found by walking that list.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"

namespace engine {
namespace {

// Depth used in place of a point's depth of exactly 0, so that projecting it gives far-off but finite pixels.
constexpr float kMinProjectedDepth = 1e-6f;

}  // namespace

Camera* Camera::Main(World& world) {
  for (Camera* camera : RenderSystem::Of(world).Cameras())
    if (camera->gameObject().CompareTag(kMainCameraTag)) return camera;
  return nullptr;
}

Camera* Camera::Main() {
  World* world = World::TryCurrent();
  return world ? Main(*world) : nullptr;
}

void Camera::SetFieldOfView(float degrees) {
  fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

// The near plane is settled first because the far one is measured from it: (5, 2) becomes 5 and
// 5.01.
void Camera::SetClipPlanes(float nearClip, float farClip) {
  nearClip_ = std::max(nearClip, 0.01f);
  farClip_ = std::max(farClip, nearClip_ + 0.01f);
}

Vec2 Camera::PixelSize() const {
  return world().ScreenSize();
}

float Camera::Aspect() const {
  const Vec2 size = PixelSize();
  return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f;
}

// At 60 degrees on a 1920 × 1080 screen, pixel (1920, 0) has ndc (1, 1) and gives about (1.026,
// 0.577, 1). Keeping z at 1 lets callers multiply by a depth to land on that plane.
Vec3 Camera::ViewDirection(Vec2 pixel) const {
  const Vec2 size = PixelSize();
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  const float ndcX = size.x > 0 ? pixel.x / size.x * 2 - 1 : 0;
  const float ndcY = size.y > 0 ? 1 - pixel.y / size.y * 2 : 0;
  return {ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
  const Vec3 view = ViewDirection(pixel);
  const Transform& t = transform();
  const Quat rotation = t.Rotation();
  return {t.Position() + rotation * (view * nearClip_), glm::normalize(rotation * view)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Transform& t = transform();
  const Vec3 view = glm::inverse(t.Rotation()) * (world - t.Position());
  const float depth = std::abs(view.z) < kMinProjectedDepth ? kMinProjectedDepth : view.z;
  const Vec2 size = PixelSize();
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  const float ndcX = view.x / (depth * tanHalf * Aspect());
  const float ndcY = view.y / (depth * tanHalf);
  // z is the real depth, not the substituted divisor, so callers can still tell a point behind the
  // camera.
  return {(ndcX + 1) * 0.5f * size.x, (1 - ndcY) * 0.5f * size.y, view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Transform& t = transform();
  return t.Position() + t.Rotation() * (ViewDirection({screen.x, screen.y}) * screen.z);
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  return glm::inverse(glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation()));
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_ZO(glm::radians(fieldOfView_), Aspect(), nearClip_, farClip_);
}

void Camera::Awake() {
  // A level file sets the fields directly; bring them into range as the setters would.
  SetFieldOfView(fieldOfView_);
  SetClipPlanes(nearClip_, farClip_);
}

void Camera::OnEnable() {
  RenderSystem::Of(world()).cameras_.Add(*this);
}

void Camera::OnDisable() {
  RenderSystem::Of(world()).cameras_.Remove(*this);
}

}  // namespace engine
