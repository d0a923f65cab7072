#include "app/render/scene_painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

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
// Highlighted objects: brightness swings between 1 and 1 + kPulseDepth, kPulseHz times a second, over a glow that
// keeps them visible in a dark room.
constexpr float kPulseDepth = 0.45f;
constexpr float kPulseHz = 1.5f;
constexpr float kHighlightGlow = 0.15f;
// Lamp light, as alpha of the additive haze at the lamp and at the end of its cone.
constexpr float kRoomConeNear = 0.2f;
constexpr float kRoomConeFar = 0.03f;
constexpr float kSpotConeNear = 0.5f;
constexpr float kSpotConeFar = 0.04f;
constexpr float kRoomConeWidth = 0.42f;  // base radius as a share of the room's width
constexpr float kBulbPixels = 7;         // game pixels
constexpr float kMinParticlePixels = 1.5f;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

bool InMask(engine::LayerMask mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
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

  // Output pixel and depth of a world point; depth at or below the near plane means it is not drawable.
  Vec3 Project(const Vec3& p) const {
    const Vec4 clip = viewProjection * Vec4(p, 1);
    const float w = clip.w > 1e-6f ? clip.w : 1e-6f;
    const Vec2 game{(clip.x / w + 1) * 0.5f * screen.x + shift.x, (1 - clip.y / w) * 0.5f * screen.y + shift.y};
    const Vec2 out = box.ToOutput(game);
    return {out.x, out.y, clip.w};
  }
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
};

void ScenePainter::Draw(engine::World& world, const engine::Camera& camera, const Letterbox& box, Vec2 shift,
                        SDL_Renderer* renderer) {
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
                              camera.CullingMask()};

  const double now = world.Time().UnscaledTime();
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kPulseHz * now));
  for (const engine::Renderer* r : world.Render().Renderers()) {
    if (!InMask(projection.mask, r->gameObject().Layer())) continue;
    const engine::Material* material = r->SharedMaterial().get();
    const engine::Material plain;
    if (!material) material = &plain;
    const float alpha = Alpha(*material);
    if (alpha <= 1.0f / 255) continue;
    const bool highlighted = material->Name().find("Highlight") != std::string::npos;
    const engine::Color c = material->BaseColor();
    const engine::Mat4 model = r->transform().LocalToWorldMatrix();
    const Surface surface{Vec3(c.r, c.g, c.b),
                          std::min(alpha, 1.0f),
                          highlighted ? kHighlightGlow : 0.0f,
                          highlighted ? 1 + kPulseDepth * pulse : 1.0f,
                          model,
                          glm::transpose(glm::inverse(glm::mat3(model))),
                          MeshOf(r->Shape()).twoSided};
    const PrimitiveMesh& mesh = MeshOf(r->Shape());
    for (const MeshFace& face : mesh.faces) AddFace(mesh, face, surface, projection);
  }
  DrawFaces(renderer);
  DrawLampLight(projection, renderer);
  DrawParticles(world, projection, renderer);
}

void ScenePainter::AddFace(const PrimitiveMesh& mesh, const MeshFace& face, const Surface& surface,
                           const Projection& projection) {
  Vec3 points[4];
  Vec3 normals[4];
  Vec3 centre(0);
  for (int i = 0; i < face.count; ++i) {
    const MeshVertex& v = mesh.vertices[face.first + i];
    points[i] = Vec3(surface.model * Vec4(v.position, 1));
    normals[i] = glm::normalize(surface.normalMatrix * v.normal);
    centre += points[i];
  }
  centre /= static_cast<float>(face.count);
  Vec3 faceNormal = glm::normalize(surface.normalMatrix * face.normal);
  if (glm::dot(faceNormal, centre - projection.eye) >= 0) {
    if (!surface.twoSided) return;
    faceNormal = -faceNormal;
    for (int i = 0; i < face.count; ++i) normals[i] = -normals[i];
  }
  if (!mesh.tiled || face.count != 4) {
    AddPolygon(points, normals, face.count, surface, projection);
    return;
  }

  // A parallelogram (an affine image of a square): tiles step along its two edges from the first corner.
  const Vec3 across = points[1] - points[0];
  const Vec3 up = points[3] - points[0];
  const int nu = std::clamp(static_cast<int>(std::ceil(glm::length(across) / kTileSize)), 1, kMaxTiles);
  const int nv = std::clamp(static_cast<int>(std::ceil(glm::length(up) / kTileSize)), 1, kMaxTiles);
  const Vec3 flat[4] = {faceNormal, faceNormal, faceNormal, faceNormal};
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const float u0 = static_cast<float>(i) / nu, u1 = static_cast<float>(i + 1) / nu;
      const float v0 = static_cast<float>(j) / nv, v1 = static_cast<float>(j + 1) / nv;
      const Vec3 tile[4] = {points[0] + across * u0 + up * v0, points[0] + across * u1 + up * v0,
                            points[0] + across * u1 + up * v1, points[0] + across * u0 + up * v1};
      AddPolygon(tile, flat, 4, surface, projection);
    }
}

bool ScenePainter::AddPolygon(const Vec3* points, const Vec3* normals, int count, const Surface& surface,
                              const Projection& projection) {
  Vec3 projected[4];
  bool left = true, right = true, above = true, below = true;
  for (int i = 0; i < count; ++i) {
    projected[i] = projection.Project(points[i]);
    if (projected[i].z <= projection.nearClip) return false;
    left = left && projected[i].x < projection.box.offset.x;
    right = right && projected[i].x > projection.outputMax.x;
    above = above && projected[i].y < projection.box.offset.y;
    below = below && projected[i].y > projection.outputMax.y;
  }
  if (left || right || above || below) return false;

  Face face{0, static_cast<uint32_t>(vertices_.size()), static_cast<uint8_t>(count), surface.alpha < 1};
  Vec3 centre(0);
  for (int i = 0; i < count; ++i) centre += points[i];
  centre /= static_cast<float>(count);
  const Uint8 alpha = ToByte(surface.alpha);
  for (int i = 0; i < count; ++i) {
    const Vec3 light = (lighting_.LightAt(points[i], normals[i], centre) + surface.glow) * surface.brightness;
    const Vec3 rgb = surface.color * light;
    SDL_Vertex v;
    v.position = {projected[i].x, projected[i].y};
    v.color = {ToByte(rgb.x), ToByte(rgb.y), ToByte(rgb.z), alpha};
    v.tex_coord = {0, 0};
    vertices_.push_back(v);
  }
  const Vec3 offset = centre - projection.eye;
  face.depth = glm::dot(offset, offset);
  faces_.push_back(face);
  return true;
}

void ScenePainter::DrawFaces(SDL_Renderer* renderer) {
  std::sort(faces_.begin(), faces_.end(),
            [](const Face& a, const Face& b) { return a.depth != b.depth ? a.depth > b.depth : a.first < b.first; });
  // Runs of faces with the same blending, each one geometry call, in sorted order.
  size_t runStart = 0;
  while (runStart < faces_.size()) {
    const bool translucent = faces_[runStart].translucent;
    indices_.clear();
    size_t next = runStart;
    for (; next < faces_.size() && faces_[next].translucent == translucent; ++next) {
      const Face& f = faces_[next];
      const int first = static_cast<int>(f.first);
      indices_.insert(indices_.end(), {first, first + 1, first + 2});
      if (f.count == 4) indices_.insert(indices_.end(), {first, first + 2, first + 3});
    }
    SDL_SetRenderDrawBlendMode(renderer, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    runStart = next;
  }
}

void ScenePainter::DrawLampLight(const Projection& projection, SDL_Renderer* renderer) {
  vertices_.clear();
  indices_.clear();
  const auto add = [&](const Vec3& p, const Vec3& color, float alpha) {
    const Vec3 q = projection.Project(p);
    SDL_Vertex v;
    v.position = {q.x, q.y};
    v.color = {ToByte(color.x), ToByte(color.y), ToByte(color.z), ToByte(alpha)};
    v.tex_coord = {0, 0};
    vertices_.push_back(v);
    return q.z > projection.nearClip;
  };
  for (const LampLight& lamp : lighting_.Lamps()) {
    const float strongest = std::max({lamp.color.x, lamp.color.y, lamp.color.z});
    if (strongest <= 0) continue;
    const Vec3 color = lamp.color / std::max(strongest, 1.0f);

    // The cone: from the lamp along its light, as the triangle it shows from the side.
    Vec3 axis{0, -1, 0};
    float length = 0, radius = 0, nearAlpha = kRoomConeNear, farAlpha = kRoomConeFar;
    if (lamp.kind == engine::Lamp::Kind::Spot) {
      axis = lamp.direction;
      length = lamp.range;
      radius = length * std::sqrt(std::max(0.0f, 1 - lamp.cosHalfAngle * lamp.cosHalfAngle)) /
               std::max(lamp.cosHalfAngle, 0.05f);
      nearAlpha = kSpotConeNear;
      farAlpha = kSpotConeFar;
    } else if (lamp.room) {
      length = lamp.position.y - lamp.room->min.y;
      radius = kRoomConeWidth * (lamp.room->max.x - lamp.room->min.x);
    } else if (lamp.kind == engine::Lamp::Kind::Point) {
      length = 0.4f * lamp.range;
      radius = 0.6f * length;
    }
    if (length > 0 && radius > 0) {
      const size_t first = vertices_.size();
      const Vec3 end = lamp.position + axis * length;
      Vec3 side = glm::cross(axis, end - projection.eye);
      side = glm::length(side) > 1e-5f ? glm::normalize(side) : Vec3(1, 0, 0);
      bool drawable = add(lamp.position, color, nearAlpha);
      drawable = add(end + side * radius, color, farAlpha) && drawable;
      drawable = add(end - side * radius, color, farAlpha) && drawable;
      if (drawable) {
        const int i = static_cast<int>(first);
        indices_.insert(indices_.end(), {i, i + 1, i + 2});
      } else {
        vertices_.resize(first);
      }
    }

    // The bulb: a small bright diamond where the lamp is.
    const Vec3 centre = projection.Project(lamp.position);
    if (centre.z <= projection.nearClip) continue;
    const float r = kBulbPixels * projection.box.scale;
    const int c = static_cast<int>(vertices_.size());
    const SDL_Color bright{ToByte(color.x), ToByte(color.y), ToByte(color.z), 230};
    const SDL_Color faint{bright.r, bright.g, bright.b, 0};
    vertices_.push_back({{centre.x, centre.y}, bright, {0, 0}});
    vertices_.push_back({{centre.x - r, centre.y}, faint, {0, 0}});
    vertices_.push_back({{centre.x, centre.y - r}, faint, {0, 0}});
    vertices_.push_back({{centre.x + r, centre.y}, faint, {0, 0}});
    vertices_.push_back({{centre.x, centre.y + r}, faint, {0, 0}});
    for (int k = 0; k < 4; ++k) indices_.insert(indices_.end(), {c, c + 1 + k, c + 1 + (k + 1) % 4});
  }
  if (indices_.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
  SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

void ScenePainter::DrawParticles(engine::World& world, const Projection& projection, SDL_Renderer* renderer) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const engine::ParticleEffect* effect : world.Render().ParticleEffects()) {
    if (!InMask(projection.mask, effect->gameObject().Layer())) continue;
    const engine::ParticleSettings& settings = effect->Settings();
    const engine::Color c = settings.color;
    for (const engine::Particle& particle : effect->Particles()) {
      const Vec3 p = projection.Project(particle.position);
      if (p.z <= projection.nearClip) continue;
      const float life = particle.lifetime > 0 ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
      const float pixels =
          std::max(settings.size * projection.focal / p.z * 0.5f * projection.screen.y, kMinParticlePixels) *
          projection.box.scale;
      SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * (1 - life)));
      const SDL_FRect rect{p.x - pixels / 2, p.y - pixels / 2, pixels, pixels};
      SDL_RenderFillRectF(renderer, &rect);
    }
  }
}

}  // namespace app
