#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render_texture.hpp"

namespace engine {

// Leaves lasting marks in a render texture where its object passes over a surface, the way a brush drawn by a camera
// that never clears would: after all updates of each frame, while its object is drawn, it paints a disc of `Radius`
// world units around the point of the surface nearest to the object.
//
// The surface is a quad (see PrimitiveShape::Quad) laid with the whole texture: its local square [-0.5, 0.5]² maps
// onto texture coordinates [0, 1]², so the surface's local +x runs along texel x and local +y along texel y (up).
// The object counts as drawn when the first renderer on it is enabled, or always when it has none; an inactive
// object or a disabled painter paints nothing. Positions off the surface paint nothing; a disc on the edge is cut.
class TexturePainter final : public Behaviour {
 public:
  const std::shared_ptr<RenderTexture>& Target() const { return target_; }
  void SetTarget(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }
  Transform* Surface() const { return surface_.Get(); }
  void SetSurface(Transform* surface) { surface_ = surface; }
  // Radius of the painted disc in world units measured along the surface, 0 or more; 0.1 by default.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // The colour written under the disc, each channel 0 … 1 (stored as 8-bit texels); opaque white by default.
  Color Paint() const { return paint_; }
  void SetPaint(Color paint) { paint_ = paint; }

  // Paints one disc now at the object's current position, whether or not it is drawn.
  void PaintAtCurrentPosition();

  // Level-file fields: "target" (the asset path of a render texture file), "surface" (an object path), "radius",
  // "paint".
  template <class B>
  static void Describe(B& b) {
    b.Field("target", &TexturePainter::target_);
    b.Field("surface", &TexturePainter::surface_);
    b.Field("radius", &TexturePainter::radius_);
    b.Field("paint", &TexturePainter::paint_);
  }

 protected:
  void LateUpdate() override;

 private:
  std::shared_ptr<RenderTexture> target_;
  Ref<Transform> surface_;
  float radius_ = 0.1f;
  Color paint_;
};

}  // namespace engine
