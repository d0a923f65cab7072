#include "app/render/scene_painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/render/light_cone.hpp"
#include "app/render/primitive_mesh.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"

namespace app {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Large flat faces are cut into tiles of about this many world units a side, at most kMaxTiles along an edge.
constexpr float kTileSize = 1.0f;
constexpr int kMaxTiles = 12;
// Opaque polygons grow by this many output pixels so that neighbouring tiles overlap (see AddPolygon).
constexpr float kSeamPixels = 0.6f;
// Highlighted objects: brightness swings between 1 and 1 + kPulseDepth, kPulseHz times a second, over a glow that
// keeps them visible in a dark room.
constexpr float kPulseDepth = 0.45f;
constexpr float kPulseHz = 1.5f;
constexpr float kHighlightGlow = 0.15f;
// Lamp light: alpha of the additive haze at the lamp (it fades along the cone).
constexpr float kRoomConeStrength = 0.24f;
constexpr float kSpotConeStrength = 0.5f;
constexpr float kConeFade = 0.15f;       // share of the haze left at the cone's end
constexpr float kConeCore = 0.5f;        // width of the brighter core, as a share of the cone's
constexpr float kRoomConeWidth = 0.42f;  // base radius as a share of the room's width
constexpr float kBulbPixels = 8;         // game pixels, half the glow's side
constexpr float kMinParticlePixels = 1.5f;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

bool InMask(engine::LayerMask mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Whether `t` is a descendant of `camera`, so that it moves with the view.
bool MovesWith(const engine::Transform& t, const engine::Transform& camera) {
  for (const engine::Transform* p = t.Parent(); p; p = p->Parent())
    if (p == &camera) return true;
  return false;
}

// What a renderer without a material shows: plain white.
const engine::Material& PlainMaterial() {
  static const engine::Material plain;
  return plain;
}

float Alpha(const engine::Material& material) {
  const float alpha = material.BaseColor().a;
  return material.HasFloat("_Alpha") ? alpha * material.GetFloat("_Alpha") : alpha;
}

}  // namespace

// How this frame's camera turns world points into output pixels.
struct ScenePainter::Projection {
  Vec3 eye;
  engine::Mat4 viewProjection;
  float nearClip;
  float focal;  // projection scale on y: pixels = world size × focal / depth × height / 2
  Vec2 screen;  // game pixels
  Vec2 shift;
  Letterbox box;
  Vec2 outputMax;  // the picture's bottom-right corner in output pixels
  engine::LayerMask mask;
  const engine::Transform& camera;

  // Output pixel and depth of a world point; depth at or below the near plane means it is not drawable.
  Vec3 Project(const Vec3& p) const { return ToOutput(Clip(p)); }
  Vec4 Clip(const Vec3& p) const { return viewProjection * Vec4(p, 1); }
  // Output pixel and depth of a point in clip space.
  Vec3 ToOutput(const Vec4& clip) const {
    const float w = clip.w > 1e-6f ? clip.w : 1e-6f;
    const Vec2 game{(clip.x / w + 1) * 0.5f * screen.x + shift.x, (1 - clip.y / w) * 0.5f * screen.y + shift.y};
    const Vec2 out = box.ToOutput(game);
    return {out.x, out.y, clip.w};
  }
  // Output pixels that `size` world units span at `depth` in front of the camera.
  float PixelsAt(float size, float depth) const { return size * focal / depth * 0.5f * screen.y * box.scale; }
};

// What one renderer's faces are coloured with.
struct ScenePainter::Surface {
  Vec3 color;
  float alpha;
  float glow;  // added to the light
  float brightness;
  engine::Mat4 model;
  glm::mat3 normalMatrix;
  bool twoSided;
  bool withCamera;
};

ScenePainter::ScenePainter(SDL_Renderer* renderer) : renderer_(renderer), batch_(renderer) {}

void ScenePainter::Draw(engine::World& world, const engine::Camera& camera, const Letterbox& box, Vec2 shift) {
  lighting_.Gather(world);
  vertices_.clear();
  faces_.clear();

  const engine::Mat4 projectionMatrix = camera.ProjectionMatrix();
  const Projection projection{camera.transform().Position(),
                              projectionMatrix * camera.ViewMatrix(),
                              camera.NearClip(),
                              projectionMatrix[1][1],
                              world.ScreenSize(),
                              shift,
                              box,
                              box.ToOutput(world.ScreenSize()),
                              camera.CullingMask(),
                              camera.transform()};

  const double now = world.Time().UnscaledTime();
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kPulseHz * now));
  for (const engine::Renderer* r : world.Render().Renderers()) {
    if (!InMask(projection.mask, r->gameObject().Layer())) continue;
    const engine::Material& material = r->SharedMaterial() ? *r->SharedMaterial() : PlainMaterial();
    const float alpha = Alpha(material);
    if (alpha <= 1.0f / 255) continue;

    // Whole renderers off the picture or behind the camera are skipped; the rest get a detail by their size.
    const engine::Mat4 model = r->transform().LocalToWorldMatrix();
    const glm::mat3 linear(model);
    const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    const float radius = MeshOf(r->Shape(), MeshDetail::High).boundingRadius * scale;
    const Vec3 centre = projection.Project(Vec3(model[3]));
    if (centre.z + radius <= projection.nearClip) continue;
    MeshDetail detail = MeshDetail::High;
    if (centre.z > radius + projection.nearClip) {
      const float pixels = projection.PixelsAt(radius, centre.z - radius);
      if (centre.x + pixels < projection.box.offset.x || centre.x - pixels > projection.outputMax.x ||
          centre.y + pixels < projection.box.offset.y || centre.y - pixels > projection.outputMax.y)
        continue;
      detail = DetailFor(projection.PixelsAt(radius, centre.z));
    }

    const bool highlighted = material.Name().find("Highlight") != std::string::npos;
    const engine::Color c = material.BaseColor();
    const PrimitiveMesh& mesh = MeshOf(r->Shape(), detail);
    const Surface surface{Vec3(c.r, c.g, c.b),
                          std::min(alpha, 1.0f),
                          highlighted ? kHighlightGlow : 0.0f,
                          highlighted ? 1 + kPulseDepth * pulse : 1.0f,
                          model,
                          glm::transpose(glm::inverse(linear)),
                          mesh.twoSided,
                          MovesWith(r->transform(), projection.camera)};
    for (const MeshFace& face : mesh.faces) AddFace(mesh, face, surface, projection);
  }
  // Back to front, the world's faces before those that move with the camera; see the header.
  std::sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) {
    if (a.withCamera != b.withCamera) return b.withCamera;
    return a.depth != b.depth ? a.depth > b.depth : a.first < b.first;
  });
  const auto cameraFaces =
      std::partition_point(faces_.cbegin(), faces_.cend(), [](const Face& f) { return !f.withCamera; });
  DrawFaces(faces_.cbegin(), cameraFaces);
  DrawLampLight(projection);
  DrawParticles(world, projection, false);
  DrawFaces(cameraFaces, faces_.cend());
  DrawParticles(world, projection, true);
}

void ScenePainter::AddFace(const PrimitiveMesh& mesh, const MeshFace& face, const Surface& surface,
                           const Projection& projection) {
  Vec3 points[4];
  Vec4 clip[4];
  Vec3 centre(0);
  for (int i = 0; i < face.count; ++i) {
    points[i] = Vec3(surface.model * Vec4(mesh.vertices[face.first + i], 1));
    clip[i] = projection.Clip(points[i]);
    centre += points[i];
  }
  centre /= static_cast<float>(face.count);
  Vec3 normal = glm::normalize(surface.normalMatrix * face.normal);
  if (glm::dot(normal, centre - projection.eye) >= 0) {
    if (!surface.twoSided) return;
    normal = -normal;
  }
  if (!mesh.tiled || face.count != 4) {
    AddPolygon(points, clip, face.count, normal, surface, projection);
    return;
  }

  // A parallelogram (an affine image of a square): tiles step along its two edges from the first corner, in the
  // world and in clip space alike (the projection is linear there).
  const Vec3 across = points[1] - points[0];
  const Vec3 up = points[3] - points[0];
  const Vec4 clipAcross = clip[1] - clip[0];
  const Vec4 clipUp = clip[3] - clip[0];
  const int nu = std::clamp(static_cast<int>(std::ceil(glm::length(across) / kTileSize)), 1, kMaxTiles);
  const int nv = std::clamp(static_cast<int>(std::ceil(glm::length(up) / kTileSize)), 1, kMaxTiles);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const float u0 = static_cast<float>(i) / nu, u1 = static_cast<float>(i + 1) / nu;
      const float v0 = static_cast<float>(j) / nv, v1 = static_cast<float>(j + 1) / nv;
      const Vec3 tile[4] = {points[0] + across * u0 + up * v0, points[0] + across * u1 + up * v0,
                            points[0] + across * u1 + up * v1, points[0] + across * u0 + up * v1};
      const Vec4 tileClip[4] = {clip[0] + clipAcross * u0 + clipUp * v0, clip[0] + clipAcross * u1 + clipUp * v0,
                                clip[0] + clipAcross * u1 + clipUp * v1, clip[0] + clipAcross * u0 + clipUp * v1};
      AddPolygon(tile, tileClip, 4, normal, surface, projection);
    }
}

bool ScenePainter::AddPolygon(const Vec3* points, const Vec4* clip, int count, const Vec3& normal,
                              const Surface& surface, const Projection& projection) {
  Vec3 projected[4];
  bool left = true, right = true, above = true, below = true;
  Vec3 centre(0);
  for (int i = 0; i < count; ++i) {
    projected[i] = projection.ToOutput(clip[i]);
    if (projected[i].z <= projection.nearClip) return false;
    left = left && projected[i].x < projection.box.offset.x;
    right = right && projected[i].x > projection.outputMax.x;
    above = above && projected[i].y < projection.box.offset.y;
    below = below && projected[i].y > projection.outputMax.y;
    centre += points[i];
  }
  if (left || right || above || below) return false;
  centre /= static_cast<float>(count);

  // One colour per polygon: the software renderer fills a triangle of one colour several times faster than one
  // whose colour it has to blend across, and the tiles keep the light's changes across large faces.
  const Vec3 light = (lighting_.LightAt(centre, normal) + surface.glow) * surface.brightness;
  const Vec3 rgb = surface.color * light;
  const SDL_Color color{ToByte(rgb.x), ToByte(rgb.y), ToByte(rgb.z), ToByte(surface.alpha)};
  const Vec3 offset = centre - projection.eye;
  faces_.push_back({glm::dot(offset, offset), static_cast<uint32_t>(vertices_.size()), static_cast<uint8_t>(count),
                    surface.alpha < 1, surface.withCamera});
  // Opaque polygons grow by a fraction of a pixel: neighbouring tiles then overlap instead of leaving the hairline
  // cracks the rasteriser's edge rule would open between them. Each corner moves out along each axis, which keeps
  // level edges level for SolidPolygonBatch.
  Vec2 middle(0);
  for (int i = 0; i < count; ++i) middle += Vec2(projected[i]);
  middle /= static_cast<float>(count);
  const float grow = surface.alpha < 1 ? 0.0f : kSeamPixels;
  const auto outwards = [grow](float from, float to) {
    return to > from + 1e-3f ? grow : to < from - 1e-3f ? -grow : 0;
  };
  for (int i = 0; i < count; ++i) {
    const Vec2 p(projected[i]);
    vertices_.push_back({{p.x + outwards(middle.x, p.x), p.y + outwards(middle.y, p.y)}, color, {0, 0}});
  }
  return true;
}

void ScenePainter::DrawFaces(std::vector<Face>::const_iterator first, std::vector<Face>::const_iterator last) {
  // Runs of faces with the same blending, each run one blend mode.
  bool translucent = false;
  for (auto f = first; f != last; ++f) {
    if (f == first || f->translucent != translucent) {
      batch_.Flush();
      translucent = f->translucent;
      SDL_SetRenderDrawBlendMode(renderer_, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    batch_.Add(&vertices_[f->first], f->count, !f->translucent);
  }
  batch_.Flush();
}

void ScenePainter::DrawLampLight(const Projection& projection) {
  for (const LampLight& lamp : lighting_.Lamps()) {
    const float strongest = std::max({lamp.color.x, lamp.color.y, lamp.color.z});
    if (strongest <= 0) continue;
    const Vec3 tint = lamp.color / std::max(strongest, 1.0f);
    const SDL_Color color{ToByte(tint.x), ToByte(tint.y), ToByte(tint.z), 255};
    const Vec3 apex = projection.Project(lamp.position);
    if (apex.z <= projection.nearClip) continue;

    // The cone: from the lamp along its light (straight down from a room lamp), as the triangle it shows from the
    // side, with a brighter core.
    Vec3 axis{0, -1, 0};
    float length = 0, radius = 0, strength = kRoomConeStrength;
    if (lamp.kind == engine::Lamp::Kind::Spot) {
      axis = lamp.direction;
      length = lamp.range;
      radius = length * std::sqrt(std::max(0.0f, 1 - lamp.cosHalfAngle * lamp.cosHalfAngle)) /
               std::max(lamp.cosHalfAngle, 0.05f);
      strength = kSpotConeStrength;
    } else if (lamp.room) {
      length = lamp.position.y - lamp.room->min.y;
      radius = kRoomConeWidth * (lamp.room->max.x - lamp.room->min.x);
    } else if (lamp.kind == engine::Lamp::Kind::Point) {
      length = 0.4f * lamp.range;
      radius = 0.6f * length;
    }
    if (length > 0 && radius > 0) {
      const Vec3 end = lamp.position + axis * length;
      Vec3 side = glm::cross(axis, end - projection.eye);
      side = glm::length(side) > 1e-5f ? glm::normalize(side) : Vec3(1, 0, 0);
      const Vec3 edge0 = projection.Project(end + side * radius);
      const Vec3 edge1 = projection.Project(end - side * radius);
      if (edge0.z > projection.nearClip && edge1.z > projection.nearClip) {
        const Vec2 a(apex), b0(edge0), b1(edge1), middle = (b0 + b1) * 0.5f;
        const float half = strength * 0.5f;
        FillLightCone(renderer_, a, b0, b1, color, half, half * kConeFade);
        FillLightCone(renderer_, a, middle + (b0 - middle) * kConeCore, middle + (b1 - middle) * kConeCore, color, half,
                      half * kConeFade);
      }
    }

    // The bulb: a small glow where the lamp is, brightest at its middle.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
    for (float share : {1.0f, 0.55f, 0.25f}) {
      const float r = kBulbPixels * share * projection.box.scale;
      SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 90);
      const SDL_FRect bulb{apex.x - r, apex.y - r, 2 * r, 2 * r};
      SDL_RenderFillRectF(renderer_, &bulb);
    }
  }
}

void ScenePainter::DrawParticles(engine::World& world, const Projection& projection, bool withCamera) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const engine::ParticleEffect* effect : world.Render().ParticleEffects()) {
    if (!InMask(projection.mask, effect->gameObject().Layer())) continue;
    if (MovesWith(effect->transform(), projection.camera) != withCamera) continue;
    const engine::ParticleSettings& settings = effect->Settings();
    const engine::Color c = settings.color;
    for (const engine::Particle& particle : effect->Particles()) {
      const Vec3 p = projection.Project(particle.position);
      if (p.z <= projection.nearClip) continue;
      const float life = particle.lifetime > 0 ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
      const float pixels =
          std::max(settings.size * projection.focal / p.z * 0.5f * projection.screen.y, kMinParticlePixels) *
          projection.box.scale;
      SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * (1 - life)));
      const SDL_FRect rect{p.x - pixels / 2, p.y - pixels / 2, pixels, pixels};
      SDL_RenderFillRectF(renderer_, &rect);
    }
  }
}

}  // namespace app
