#pragma once

#include "engine/core/component.hpp"
#include "engine/core/layers.hpp"
#include "engine/math/math.hpp"
#include "engine/math/ray.hpp"

namespace engine {

// A perspective camera looking along its object's forward axis (+Z), with +Y up on screen. Position and rotation come
// from the object's transform; its scale is ignored. The picture fills the world's screen (World::ScreenSize), so
// the aspect ratio is the screen's width over its height.
//
// Screen points are in pixels with the origin at the top left and y growing downwards, as engine::Input reports the
// pointer: (0, 0) is the top-left corner of the screen and (width, height) the bottom-right one.
class Camera final : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first camera in the world's render list (see RenderSystem) whose object is tagged "MainCamera": enabled, on an
  // object active in the hierarchy. Null when there is none. The no-argument form asks World::Current() (null
  // when no world exists).
  static Camera* Main(World& world);
  static Camera* Main();

  // Vertical field of view in degrees, kept within [1, 179]; 60 by default.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Distances of the near and far clipping planes along the view axis, world units. The near plane is kept at least
  // 0.01 and the far plane beyond the near one; 0.3 and 1000 by default.
  float NearClip() const { return nearClip_; }
  float FarClip() const { return farClip_; }
  void SetClipPlanes(float nearClip, float farClip);
  // Layers the camera draws, and the layers a press through this camera can reach; all by default.
  LayerMask CullingMask() const { return cullingMask_; }
  void SetCullingMask(LayerMask mask) { cullingMask_ = mask; }
  // Colour the front end clears the screen to before drawing this camera's view.
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color color) { backgroundColor_ = color; }

  // Screen size in pixels and its width over height (1 for a degenerate screen).
  Vec2 PixelSize() const;
  float Aspect() const;

  // The ray from the near plane through a screen point, pointing away from the camera (unit direction). A press on a
  // collider is found by casting this ray through the pointer position, up to FarClip(), against CullingMask().
  Ray ScreenPointToRay(Vec2 pixel) const;
  // Pixel position of a world point, and in z its depth: the distance in front of the camera along the view axis,
  // world units. A depth of 0 or less means the point is not in front of the camera; its x and y are then not a
  // place on the screen (they stay finite). A point with depth between the clip planes and pixel x, y within
  // [0, width] × [0, height] is on screen.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The world point at pixel (x, y) and depth z, the inverse of WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  // Matrices for the front end. The view matrix takes world points into camera space (x right, y up, z forward); the
  // projection matrix takes camera space into clip space with x and y in [-w, w] (y up) and z in [0, w] from the near
  // to the far plane. Pixels then follow as ((x/w + 1) / 2 × width, (1 − y/w) / 2 × height).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;

  // Level-file fields: "fieldOfView", "nearClip", "farClip", "backgroundColor".
  template <class B>
  static void Describe(B& b) {
    b.Field("fieldOfView", &Camera::fieldOfView_);
    b.Field("nearClip", &Camera::nearClip_);
    b.Field("farClip", &Camera::farClip_);
    b.Field("backgroundColor", &Camera::backgroundColor_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Camera-space direction (z = 1) through a screen point.
  Vec3 ViewDirection(Vec2 pixel) const;

  float fieldOfView_ = 60;
  float nearClip_ = 0.3f;
  float farClip_ = 1000;
  LayerMask cullingMask_ = kAllLayers;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
};

}  // namespace engine
