/*
 * Stamps a disc of texels where the object sits over the surface. LateUpdate decides whether to
 * paint this frame. PaintAtCurrentPosition goes from world to local to texel space, then tests the
 * texels of a clipped bounding box.
 */
#include "engine/render/texture_painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

void TexturePainter::SetRadius(float radius) {
  radius_ = std::max(radius, 0.0f);
}

void TexturePainter::LateUpdate() {
  const Renderer* renderer = gameObject().GetComponent<Renderer>();
  if (!renderer || renderer->Enabled()) PaintAtCurrentPosition();
}

void TexturePainter::PaintAtCurrentPosition() {
  const Transform* surface = surface_.Get();
  if (!target_ || !surface) return;
  // local.z goes unused, so the object's distance from the surface does not change the mark.
  const Vec3 local = surface->InverseTransformPoint(transform().Position());
  // The sign of a mirrored scale is dropped to keep the radii positive; a zero scale would divide
  // by zero below.
  const Vec3 scale = glm::abs(surface->LossyScale());
  if (scale.x <= 0 || scale.y <= 0) return;

  // The disc in texel units; an ellipse when the surface is stretched.
  const float width = static_cast<float>(target_->Width()), height = static_cast<float>(target_->Height());
  // On a 256-texel width, local.x = 0.25 gives centreX 192, and radius 0.1 at scale 2 gives
  // radiusX 12.8.
  const float centreX = (local.x + 0.5f) * width, centreY = (local.y + 0.5f) * height;
  const float radiusX = radius_ / scale.x * width, radiusY = radius_ / scale.y * height;
  if (radiusX <= 0 || radiusY <= 0) return;
  const auto channel = [](float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
  };
  const Rgba8 texel{channel(paint_.r), channel(paint_.g), channel(paint_.b), channel(paint_.a)};
  // A disc far off the texture leaves an empty range, so the loops do nothing.
  const int x0 = std::max(0, static_cast<int>(std::floor(centreX - radiusX)));
  const int x1 = std::min(target_->Width() - 1, static_cast<int>(std::ceil(centreX + radiusX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(centreY - radiusY)));
  const int y1 = std::min(target_->Height() - 1, static_cast<int>(std::ceil(centreY + radiusY)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // A texel is painted when its centre lies inside the disc.
      const float dx = (x + 0.5f - centreX) / radiusX, dy = (y + 0.5f - centreY) / radiusY;
      if (dx * dx + dy * dy <= 1) target_->SetTexel(x, y, texel);
    }
  }
}

}  // namespace engine
