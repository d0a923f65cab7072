/*
 * Draws the scene's renderers as instanced batches. Draw gathers lamps and renderers, sorts the
 * items, uploads their instance records in that order, chooses a program for the lamps and draws
 * the part that belongs to the world. DrawWithCamera then draws the tail of the same sorted list,
 * so it needs the items, instance buffer and program left by the last Draw. An item's place in
 * items_ after sorting is also its record's place in the instance buffer, and the batches rely on
 * that to find their records.
 */
#include "app/render/gl/scene_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "app/render/gl/gl_setup.hpp"
#include "app/render/gl/scene_shaders.hpp"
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

// Highlighted objects: brightness swings between 1 and 1 + kPulseDepth, kPulseHz times a second, over a glow that
// keeps them visible in a dark room.
constexpr float kPulseDepth = 0.45f;
// The swing uses the sine's phase at the current time: at 0 s brightness is 1.225, and at 1/6 s it
// peaks at 1.45.
constexpr float kPulseHz = 1.5f;
constexpr float kHighlightGlow = 0.15f;

// These values are the attribute locations bound when a program links and used again for the
// vertex array. The four model columns must stay consecutive, because PointInstancesAt adds 0 to 3
// to kModel0.
enum Attribute : GLuint { kPosition, kNormal, kUv, kModel0, kModel1, kModel2, kModel3, kColor, kLight };

// What a renderer without a material shows: plain white.
const engine::Material& PlainMaterial() {
  static const engine::Material plain;
  return plain;
}

// The product may exceed 1; Gather caps it before it decides whether the renderer is opaque.
float Alpha(const engine::Material& material) {
  const float alpha = material.BaseColor().a;
  return material.HasFloat("_Alpha") ? alpha * material.GetFloat("_Alpha") : alpha;
}

// Divisor 1 advances the attribute once per instance instead of once per vertex. The stride of 96
// is the size of Instance, which the constructor asserts. The pointer call records the buffer
// bound to GL_ARRAY_BUFFER at that moment, so the instance buffer has to be bound first.
void InstanceAttribute(GLuint location, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribDivisor(location, 1);
  glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 96, reinterpret_cast<const void*>(offset));
}

}  // namespace

// Needs a current GL context. The vertex layout and the index buffer binding are recorded in the
// vertex array, so DrawRange gets both back by binding it; the instance attributes are pointed
// later, batch by batch.
ScenePass::ScenePass() : geometry_(BuildPrimitiveGeometry()) {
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
}

// Runs while the GL context must still be current; the lit programs are deleted after this body,
// when their owning members are destroyed.
ScenePass::~ScenePass() {
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

// Collects raw pointers for the picture being gathered, hence the fresh start on each call. Empty
// object slots are skipped, and a painter counts once it has both a target and a surface.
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
  // The sine is taken in double and narrowed afterwards, so the phase keeps its precision as the
  // clock grows. The result lies between 0 and 1.
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kPulseHz * now));
  for (const engine::Renderer* r : world.Render().Renderers()) {
    if (!view.Sees(r->gameObject().Layer())) continue;
    const engine::Material& material = r->SharedMaterial() ? *r->SharedMaterial() : PlainMaterial();
    const float alpha = std::min(Alpha(material), 1.0f);
    // Anything at or below one step of an 8-bit channel is dropped before an item or instance
    // exists, so the two lists keep equal lengths.
    if (alpha <= 1.0f / 255) continue;

    // The instance index is the list's size before the record is appended further down, so nothing
    // between may skip to the next renderer.
    Item item{view.MovesWithCamera(r->transform()),    alpha < 1, static_cast<uint8_t>(r->Shape()), 0, 0, 0,
              static_cast<uint32_t>(instances_.size())};
    // A painted surface counts as translucent even at alpha 1, since its mask changes alpha from
    // texel to texel. If two painters share a surface, the later one in the list wins.
    for (const auto& [surface, target] : painted_)
      if (surface == &r->transform()) {
        item.textureMode = 2;
        item.texture = textures_.RenderTarget(*target);
        item.translucent = true;
      }
    // A painted surface keeps its mask, so its material image is not looked up. When the store
    // gives texture 0, the mode falls back to 0 and the plain colour is drawn.
    if (!item.textureMode && !material.TexturePath().empty()) {
      item.texture = textures_.MaterialImage(world, material.TexturePath());
      item.textureMode = item.texture ? 1 : 0;
    }
    const engine::Mat4 model = r->transform().LocalToWorldMatrix();
    const Vec3 offset = Vec3(model[3]) - view.eye;
    // The squared distance sorts the same way as the distance and saves a root: an offset of (1,
    // 2, 2) gives 9. It is measured to the object's origin, not to its nearest point.
    item.depth = glm::dot(offset, offset);
    items_.push_back(item);

    const bool highlighted = material.Name().find("Highlight") != std::string::npos;
    const engine::Color c = material.BaseColor();
    Instance& instance = instances_.emplace_back();
    // The matrix is copied column after column, the order in which the vertex shader puts it
    // together again.
    std::copy_n(&model[0][0], 16, instance.model);
    instance.color[0] = c.r;
    instance.color[1] = c.g;
    instance.color[2] = c.b;
    instance.color[3] = alpha;
    instance.light[0] = highlighted ? kHighlightGlow : 0.0f;
    instance.light[1] = highlighted ? 1 + kPulseDepth * pulse : 1.0f;
    instance.light[2] = instance.light[3] = 0;
  }
  // Camera items must form the tail, because Draw and DrawWithCamera split the list there by
  // binary search. Opaque items sort by state to make long batches, while translucent ones sort by
  // depth first. The instance index settles ties, since std::sort is not stable and equal items
  // could otherwise swap places.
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

// Must follow Gather's sort: it copies the records into drawing order, so that each batch is one
// contiguous stretch of the buffer.
void ScenePass::Upload() {
  ordered_.clear();
  for (const Item& item : items_) ordered_.push_back(instances_[item.instance]);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (ordered_.size() > instanceCapacity_) {
    // Growing by half leaves room for later pictures: 300 instances reserve 450, and 100 reserve
    // the minimum of 256. The buffer never shrinks.
    instanceCapacity_ = std::max<size_t>(ordered_.size() * 3 / 2, 256);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  if (!ordered_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Instance)), ordered_.data());
}

// The program member is declared before the locations, so it is linked by the time they are looked
// up. Without lamps the lamp uniforms are not in the source; their locations are then -1, which GL
// ignores when setting uniforms.
ScenePass::LitProgram::LitProgram(std::span<const LampTerm> terms)
    : program(SceneVertexShader(), SceneFragmentShader(terms).c_str(),
              {{kPosition, "a_position"},
               {kNormal, "a_normal"},
               {kUv, "a_uv"},
               {kModel0, "i_model0"},
               {kModel1, "i_model1"},
               {kModel2, "i_model2"},
               {kModel3, "i_model3"},
               {kColor, "i_color"},
               {kLight, "i_light"}}),
      viewProjection(program.Uniform("u_viewProjection")),
      lampPosition(program.Uniform("u_lampPosition")),
      lampDirection(program.Uniform("u_lampDirection")),
      lampColor(program.Uniform("u_lampColor")),
      roomMin(program.Uniform("u_roomMin")),
      roomMax(program.Uniform("u_roomMax")),
      textureMode(program.Uniform("u_textureMode")) {
  glUseProgram(program.Id());
  // A sampler's unit is kept in the program, so setting it once is enough; DrawRange binds its
  // textures to unit 0.
  glUniform1i(program.Uniform("u_texture"), 0);
}

void ScenePass::UploadLamps(const FrameView& view) {
  // Four floats a lamp match the shader's vec4 arrays. The zeros stay in place for lamps without a
  // room, whose terms do not read the bounds.
  float position[kMaxSceneLamps * 4] = {}, direction[kMaxSceneLamps * 4] = {}, color[kMaxSceneLamps * 4] = {};
  float roomMin[kMaxSceneLamps * 4] = {}, roomMax[kMaxSceneLamps * 4] = {};
  LampTerm terms[kMaxSceneLamps];
  uint64_t key = 0;  // the count, then two bits a term
  int count = 0;
  for (const LampLight& lamp : lighting_.Lamps()) {
    if (count == kMaxSceneLamps) break;
    const LampTerm term = lamp.room                                      ? LampTerm::Room
                          : lamp.kind == engine::Lamp::Kind::Directional ? LampTerm::Directional
                          : lamp.kind == engine::Lamp::Kind::Point       ? LampTerm::Point
                                                                         : LampTerm::Spot;
    terms[count] = term;
    // Five bits hold a count up to 16, and the terms follow from bit 5. A Point lamp then a Room
    // lamp give 1 << 5 plus 3 << 7 plus 2, which is 418. A fifth LampTerm value would no longer
    // fit in two bits.
    key |= static_cast<uint64_t>(term) << (5 + 2 * count);
    float* p = position + count * 4;
    p[0] = lamp.position.x, p[1] = lamp.position.y, p[2] = lamp.position.z;
    float* d = direction + count * 4;
    d[0] = lamp.direction.x, d[1] = lamp.direction.y, d[2] = lamp.direction.z, d[3] = lamp.cosHalfAngle;
    float* c = color + count * 4;
    c[0] = lamp.color.x, c[1] = lamp.color.y, c[2] = lamp.color.z, c[3] = lamp.range;
    if (lamp.room) {
      float* lo = roomMin + count * 4;
      float* hi = roomMax + count * 4;
      lo[0] = lamp.room->min.x, lo[1] = lamp.room->min.y, lo[2] = lamp.room->min.z;
      hi[0] = lamp.room->max.x, hi[1] = lamp.room->max.y, hi[2] = lamp.room->max.z;
    }
    ++count;
  }
  key |= static_cast<uint64_t>(count);
  // Equal keys mean the same terms in the same order, so the program can be reused with new lamp
  // values. The programs are held by unique_ptr, which keeps program_ valid when the vector grows.
  const auto built = std::find_if(programs_.begin(), programs_.end(), [&](const auto& p) { return p.first == key; });
  if (built != programs_.end())
    program_ = built->second.get();
  else
    program_ = programs_.emplace_back(key, std::make_unique<LitProgram>(std::span(terms, count))).second.get();
  glUseProgram(program_->program.Id());
  glUniformMatrix4fv(program_->viewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
  if (count == 0) return;
  glUniform4fv(program_->lampPosition, count, position);
  glUniform4fv(program_->lampDirection, count, direction);
  glUniform4fv(program_->lampColor, count, color);
  glUniform4fv(program_->roomMin, count, roomMin);
  glUniform4fv(program_->roomMax, count, roomMax);
}

// OpenGL ES 3.0 has no base instance for a draw, so the attribute pointers move instead. For first
// = 3 the base is 288: the columns start at 288, 304, 320 and 336, the colour at 352 and the light
// at 368. The vertex array must be bound.
void ScenePass::PointInstancesAt(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t base = first * sizeof(Instance);
  for (GLuint i = 0; i < 4; ++i) InstanceAttribute(kModel0 + i, base + i * 16);
  InstanceAttribute(kColor, base + offsetof(Instance, color));
  InstanceAttribute(kLight, base + offsetof(Instance, light));
}

// Both iterators must point into items_, since a batch's distance from its beginning selects the
// instance records.
void ScenePass::DrawRange(std::vector<Item>::const_iterator first, std::vector<Item>::const_iterator last,
                          FrameStats& stats) {
  if (first == last) return;
  glUseProgram(program_->program.Id());
  glBindVertexArray(vertexArray_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // Alpha has its own factors so that coverage adds up properly: 0.5 drawn over 1 stays 1, where
  // the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  // The camera flag is not compared because the callers never pass a range that mixes both kinds.
  // Only neighbours are joined, so translucent batches keep their far to near order.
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
    // An opaque colour replaces what is behind it: blending it is work for nothing. An image may have see-through
    // texels, so it blends.
    if (run->translucent || run->textureMode)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glUniform1i(program_->textureMode, run->textureMode);
    glBindTexture(GL_TEXTURE_2D, run->texture);
    PointInstancesAt(static_cast<size_t>(run - items_.cbegin()));
    const ShapeRange& range = geometry_.Of(shape);
    // The index offset is in bytes: a shape starting at index 36 starts 72 bytes in, with two
    // bytes an index.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(range.firstIndex * sizeof(uint16_t)),
                            static_cast<GLsizei>(end - run));
    ++stats.drawCalls;
    run = end;
  }
  // Depth writes go back on because a translucent batch may have been last, and glClear obeys the
  // depth mask.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// The order matters: UploadLamps reads the gathered lamps and sets program_, Upload needs the
// sorted items, and DrawRange needs both.
void ScenePass::Draw(engine::World& world, const FrameView& view, FrameStats& stats) {
  lighting_.Gather(world);
  Gather(world, view);
  Upload();
  UploadLamps(view);
  const auto cameraItems =
      std::partition_point(items_.cbegin(), items_.cend(), [](const Item& i) { return !i.withCamera; });
  DrawRange(items_.cbegin(), cameraItems, stats);
}

void ScenePass::DrawWithCamera(FrameStats& stats) {
  const auto cameraItems =
      std::partition_point(items_.cbegin(), items_.cend(), [](const Item& i) { return !i.withCamera; });
  if (cameraItems == items_.cend()) return;
  // With depth writes off the clear would do nothing. Clearing lets these items cover the world
  // however near it is, while they still hide one another by depth.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  DrawRange(cameraItems, items_.cend(), stats);
}

}  // namespace app::gl
