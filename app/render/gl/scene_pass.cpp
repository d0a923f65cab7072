#include "app/render/gl/scene_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "app/render/gl/gl_setup.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_painter.hpp"

namespace app::gl {
namespace {

using engine::Vec3;
using engine::Vec4;

constexpr int kMaxLamps = 16;
// Highlighted objects: brightness swings between 1 and 1 + kPulseDepth, kPulseHz times a second, over a glow that
// keeps them visible in a dark room.
constexpr float kPulseDepth = 0.45f;
constexpr float kPulseHz = 1.5f;
constexpr float kHighlightGlow = 0.15f;

enum Attribute : GLuint { kPosition, kNormal, kUv, kModel0, kModel1, kModel2, kModel3, kColor, kLight };

const char* const kVertexShader = R"(#version 300 es
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 i_model0;
in vec4 i_model1;
in vec4 i_model2;
in vec4 i_model3;
in vec4 i_color;
in vec4 i_light;
uniform mat4 u_viewProjection;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_light;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = transpose(inverse(mat3(model))) * a_normal;
  v_uv = a_uv;
  v_color = i_color;
  v_light = i_light.xy;
  gl_Position = u_viewProjection * world;
}
)";

// The light model: see SceneLighting. Kinds: 0 directional, 1 point, 2 spot.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
const int kMaxLamps = 16;
const vec3 kKeyDirection = vec3(-0.3522, 0.7547, -0.5535);  // towards the key light, upper left front
const vec3 kAmbient = vec3(0.26, 0.28, 0.36);
const float kKey = 0.22;
const float kRoomSpill = 0.3;
const float kRoomFalloff = 0.4;
uniform vec3 u_eye;
uniform int u_lampCount;
uniform vec4 u_lampPosition[kMaxLamps];   // xyz, w: kind
uniform vec4 u_lampDirection[kMaxLamps];  // xyz, w: cosine of half the spot's opening
uniform vec4 u_lampColor[kMaxLamps];      // rgb times intensity, w: range
uniform vec4 u_roomMin[kMaxLamps];        // w: 1 when the lamp lights a room
uniform vec4 u_roomMax[kMaxLamps];
uniform int u_textureMode;                // 0 none, 1 image, 2 painted clean mask
uniform sampler2D u_texture;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_light;
out vec4 fragColor;

// Half-Lambert: faces turned away from a light still get some of it, which keeps rooms readable.
float Wrap(vec3 n, vec3 towards) {
  return clamp((dot(n, towards) + 0.6) / 1.6, 0.0, 1.0);
}

float Weight(int i, vec3 p, vec3 n) {
  vec3 towards = u_lampPosition[i].xyz - p;
  float distance = length(towards);
  vec3 towardsUnit = distance > 1e-5 ? towards / distance : -u_lampDirection[i].xyz;
  float kind = u_lampPosition[i].w;
  float range = u_lampColor[i].w;
  if (kind > 1.5) {
    if (range <= 0.0 || distance >= range) return 0.0;
    float cosHalf = u_lampDirection[i].w;
    float cone = smoothstep(cosHalf, cosHalf + 0.05, dot(-towardsUnit, u_lampDirection[i].xyz));
    return cone * (1.0 - distance / range) * Wrap(n, towardsUnit);
  }
  if (u_roomMin[i].w > 0.5) {
    vec3 outside = max(max(u_roomMin[i].xyz - p, p - u_roomMax[i].xyz), vec3(0.0));
    float inside = 1.0 - smoothstep(0.0, kRoomSpill, length(outside));
    float reach = max(length(u_roomMax[i].xyz - u_roomMin[i].xyz) * 0.5, 1e-3);
    float near = 1.0 - kRoomFalloff * min(distance / reach, 1.0);
    return inside * near * Wrap(n, towardsUnit);
  }
  if (kind < 0.5) return Wrap(n, -u_lampDirection[i].xyz);
  if (range <= 0.0 || distance >= range) return 0.0;
  float fade = 1.0 - distance / range;
  return fade * fade * Wrap(n, towardsUnit);
}

void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = kAmbient + kKey * max(0.0, dot(n, kKeyDirection));
  for (int i = 0; i < u_lampCount; ++i) light += u_lampColor[i].rgb * Weight(i, v_world, n);
  vec4 color = v_color;
  if (u_textureMode == 1) color *= texture(u_texture, v_uv);
  if (u_textureMode == 2) color.a *= 1.0 - texture(u_texture, v_uv).r;
  fragColor = vec4(clamp(color.rgb * (light + v_light.x) * v_light.y, 0.0, 1.0), color.a);
}
)";

// What a renderer without a material shows: plain white.
const engine::Material& PlainMaterial() {
  static const engine::Material plain;
  return plain;
}

float Alpha(const engine::Material& material) {
  const float alpha = material.BaseColor().a;
  return material.HasFloat("_Alpha") ? alpha * material.GetFloat("_Alpha") : alpha;
}

void InstanceAttribute(GLuint location, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribDivisor(location, 1);
  glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 96, reinterpret_cast<const void*>(offset));
}

}  // namespace

ScenePass::ScenePass()
    : program_(kVertexShader, kFragmentShader,
               {{kPosition, "a_position"},
                {kNormal, "a_normal"},
                {kUv, "a_uv"},
                {kModel0, "i_model0"},
                {kModel1, "i_model1"},
                {kModel2, "i_model2"},
                {kModel3, "i_model3"},
                {kColor, "i_color"},
                {kLight, "i_light"}}),
      uViewProjection_(program_.Uniform("u_viewProjection")),
      uEye_(program_.Uniform("u_eye")),
      uLampCount_(program_.Uniform("u_lampCount")),
      uLampPosition_(program_.Uniform("u_lampPosition")),
      uLampDirection_(program_.Uniform("u_lampDirection")),
      uLampColor_(program_.Uniform("u_lampColor")),
      uRoomMin_(program_.Uniform("u_roomMin")),
      uRoomMax_(program_.Uniform("u_roomMax")),
      uTextureMode_(program_.Uniform("u_textureMode")),
      uTexture_(program_.Uniform("u_texture")),
      geometry_(BuildPrimitiveGeometry()) {
  static_assert(sizeof(Instance) == 96);
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry_.vertices.size() * sizeof(GeometryVertex)),
               geometry_.vertices.data(), GL_STATIC_DRAW);
  FloatAttribute<GeometryVertex>(kPosition, 3, offsetof(GeometryVertex, position));
  FloatAttribute<GeometryVertex>(kNormal, 3, offsetof(GeometryVertex, normal));
  FloatAttribute<GeometryVertex>(kUv, 2, offsetof(GeometryVertex, uv));
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry_.indices.size() * sizeof(uint16_t)),
               geometry_.indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(0);

  glUseProgram(program_.Id());
  glUniform1i(uTexture_, 0);
}

ScenePass::~ScenePass() {
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void ScenePass::FindPaintedSurfaces(engine::World& world) {
  painted_.clear();
  // A painter that is off, or whose brush is away, leaves its marks: they show as long as the painter exists.
  for (const auto& object : world.Objects()) {
    if (!object) continue;
    for (const auto& component : object->Components())
      if (const auto* painter = dynamic_cast<const engine::TexturePainter*>(component.get()))
        if (painter->Target() && painter->Surface()) painted_.emplace_back(painter->Surface(), painter->Target().get());
  }
}

void ScenePass::Gather(engine::World& world, const FrameView& view) {
  items_.clear();
  instances_.clear();
  FindPaintedSurfaces(world);
  const double now = world.Time().UnscaledTime();
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kPulseHz * now));
  for (const engine::Renderer* r : world.Render().Renderers()) {
    if (!view.Sees(r->gameObject().Layer())) continue;
    const engine::Material& material = r->SharedMaterial() ? *r->SharedMaterial() : PlainMaterial();
    const float alpha = std::min(Alpha(material), 1.0f);
    if (alpha <= 1.0f / 255) continue;

    Item item{view.MovesWithCamera(r->transform()),    alpha < 1, static_cast<uint8_t>(r->Shape()), 0, 0, 0,
              static_cast<uint32_t>(instances_.size())};
    for (const auto& [surface, target] : painted_)
      if (surface == &r->transform()) {
        item.textureMode = 2;
        item.texture = textures_.RenderTarget(*target);
        item.translucent = true;
      }
    if (!item.textureMode && !material.TexturePath().empty()) {
      item.texture = textures_.MaterialImage(world, material.TexturePath());
      item.textureMode = item.texture ? 1 : 0;
    }
    const engine::Mat4 model = r->transform().LocalToWorldMatrix();
    const Vec3 offset = Vec3(model[3]) - view.eye;
    item.depth = glm::dot(offset, offset);
    items_.push_back(item);

    const bool highlighted = material.Name().find("Highlight") != std::string::npos;
    const engine::Color c = material.BaseColor();
    Instance& instance = instances_.emplace_back();
    std::copy_n(&model[0][0], 16, instance.model);
    instance.color[0] = c.r;
    instance.color[1] = c.g;
    instance.color[2] = c.b;
    instance.color[3] = alpha;
    instance.light[0] = highlighted ? kHighlightGlow : 0.0f;
    instance.light[1] = highlighted ? 1 + kPulseDepth * pulse : 1.0f;
    instance.light[2] = instance.light[3] = 0;
  }
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.withCamera != b.withCamera) return b.withCamera;
    if (a.translucent != b.translucent) return b.translucent;
    if (a.translucent) return a.depth != b.depth ? a.depth > b.depth : a.instance < b.instance;
    if (a.shape != b.shape) return a.shape < b.shape;
    if (a.textureMode != b.textureMode) return a.textureMode < b.textureMode;
    if (a.texture != b.texture) return a.texture < b.texture;
    return a.instance < b.instance;
  });
}

void ScenePass::Upload() {
  ordered_.clear();
  for (const Item& item : items_) ordered_.push_back(instances_[item.instance]);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (ordered_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max<size_t>(ordered_.size() * 3 / 2, 256);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  if (!ordered_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Instance)), ordered_.data());
}

void ScenePass::UploadLamps(const FrameView& view) {
  float position[kMaxLamps * 4] = {}, direction[kMaxLamps * 4] = {}, color[kMaxLamps * 4] = {};
  float roomMin[kMaxLamps * 4] = {}, roomMax[kMaxLamps * 4] = {};
  int count = 0;
  for (const LampLight& lamp : lighting_.Lamps()) {
    if (count == kMaxLamps) break;
    float* p = position + count * 4;
    p[0] = lamp.position.x, p[1] = lamp.position.y, p[2] = lamp.position.z;
    p[3] = lamp.kind == engine::Lamp::Kind::Directional ? 0.0f : lamp.kind == engine::Lamp::Kind::Point ? 1.0f : 2.0f;
    float* d = direction + count * 4;
    d[0] = lamp.direction.x, d[1] = lamp.direction.y, d[2] = lamp.direction.z, d[3] = lamp.cosHalfAngle;
    float* c = color + count * 4;
    c[0] = lamp.color.x, c[1] = lamp.color.y, c[2] = lamp.color.z, c[3] = lamp.range;
    if (lamp.room) {
      float* lo = roomMin + count * 4;
      float* hi = roomMax + count * 4;
      lo[0] = lamp.room->min.x, lo[1] = lamp.room->min.y, lo[2] = lamp.room->min.z, lo[3] = 1;
      hi[0] = lamp.room->max.x, hi[1] = lamp.room->max.y, hi[2] = lamp.room->max.z;
    }
    ++count;
  }
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
  glUniform3f(uEye_, view.eye.x, view.eye.y, view.eye.z);
  glUniform1i(uLampCount_, count);
  glUniform4fv(uLampPosition_, kMaxLamps, position);
  glUniform4fv(uLampDirection_, kMaxLamps, direction);
  glUniform4fv(uLampColor_, kMaxLamps, color);
  glUniform4fv(uRoomMin_, kMaxLamps, roomMin);
  glUniform4fv(uRoomMax_, kMaxLamps, roomMax);
}

void ScenePass::PointInstancesAt(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t base = first * sizeof(Instance);
  for (GLuint i = 0; i < 4; ++i) InstanceAttribute(kModel0 + i, base + i * 16);
  InstanceAttribute(kColor, base + offsetof(Instance, color));
  InstanceAttribute(kLight, base + offsetof(Instance, light));
}

void ScenePass::DrawRange(std::vector<Item>::const_iterator first, std::vector<Item>::const_iterator last,
                          FrameStats& stats) {
  if (first == last) return;
  glUseProgram(program_.Id());
  glBindVertexArray(vertexArray_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  const auto sameBatch = [](const Item& a, const Item& b) {
    return a.translucent == b.translucent && a.shape == b.shape && a.textureMode == b.textureMode &&
           a.texture == b.texture;
  };
  for (auto run = first; run != last;) {
    auto end = run + 1;
    while (end != last && sameBatch(*run, *end)) ++end;
    const auto shape = static_cast<engine::PrimitiveShape>(run->shape);
    // A quad is a sheet: both of its sides show. Translucent surfaces leave the depth buffer to what is behind them.
    if (shape == engine::PrimitiveShape::Quad)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glDepthMask(run->translucent ? GL_FALSE : GL_TRUE);
    glUniform1i(uTextureMode_, run->textureMode);
    glBindTexture(GL_TEXTURE_2D, run->texture);
    PointInstancesAt(static_cast<size_t>(run - items_.cbegin()));
    const ShapeRange& range = geometry_.Of(shape);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(range.firstIndex * sizeof(uint16_t)),
                            static_cast<GLsizei>(end - run));
    ++stats.drawCalls;
    run = end;
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void ScenePass::Draw(engine::World& world, const FrameView& view, FrameStats& stats) {
  lighting_.Gather(world);
  Gather(world, view);
  Upload();
  glUseProgram(program_.Id());
  UploadLamps(view);
  const auto cameraItems =
      std::partition_point(items_.cbegin(), items_.cend(), [](const Item& i) { return !i.withCamera; });
  DrawRange(items_.cbegin(), cameraItems, stats);
}

void ScenePass::DrawWithCamera(FrameStats& stats) {
  const auto cameraItems =
      std::partition_point(items_.cbegin(), items_.cend(), [](const Item& i) { return !i.withCamera; });
  if (cameraItems == items_.cend()) return;
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  DrawRange(cameraItems, items_.cend(), stats);
}

}  // namespace app::gl
