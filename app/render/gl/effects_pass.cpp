/*
 * Turns lamps and live particles into light added over surfaces that are already drawn. A draw
 * rebuilds its vertex lists on the CPU, copies them into GPU buffers that only grow, and issues
 * one draw call per list that is not empty. Cones are flat triangles turned towards the eye; bulbs
 * and particles share one speck list, buffer and program, so both public draws clear that list
 * first and set the blend and depth state before DrawSpecks. The surfaces' depth must already be
 * in the depth buffer, and the GL context must be current from construction to destruction.
 */
#include "app/render/gl/effects_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/render/gl/gl_setup.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_system.hpp"

namespace app::gl {
namespace {

using engine::Vec3;

// Alpha of the haze at the lamp (it fades along the cone to kConeFade of it).
constexpr float kRoomConeStrength = 0.22f;
constexpr float kSpotConeStrength = 0.45f;
constexpr float kRoomConeWidth = 0.42f;  // base radius as a share of the room's width
constexpr float kBulbPixels = 26;        // game pixels across the bulb's glow
// In game pixels: at 3 output pixels per game pixel a distant spark stays 4.5 output pixels wide
// instead of vanishing.
constexpr float kMinParticlePixels = 1.5f;

// These locations tie the attribute names given to the shader programs to the vertex arrays set up
// in the constructor, so both must use the same values.
enum HazeAttribute : GLuint { kHazePosition, kHazeAlongAcross, kHazeColor };
enum SpeckAttribute : GLuint { kCorner, kSpeckPosition, kSpeckColor, kSpeckShape };

const char* const kHazeVertexShader = R"(#version 300 es
in vec3 a_position;
in vec2 a_alongAcross;
in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_alongAcross;
out vec4 v_color;
void main() {
  v_alongAcross = a_alongAcross;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Dividing across by along gives the place within the cone's width at that distance: halfway down,
// the edge interpolates to 0.5 / 0.5 = 1, just as at the base. The small floor on the divisor
// avoids dividing by zero at the lamp itself.
const char* const kHazeFragmentShader = R"(#version 300 es
precision mediump float;
const float kConeFade = 0.15;  // share of the haze left at the cone's end
in vec2 v_alongAcross;
in vec4 v_color;
out vec4 fragColor;
void main() {
  float along = clamp(v_alongAcross.x, 0.0, 1.0);
  float across = abs(v_alongAcross.y) / max(v_alongAcross.x, 1e-3);
  float body = 1.0 - smoothstep(0.55, 1.0, across);
  float core = 1.0 - smoothstep(0.0, 0.5, across);
  float strength = v_color.a * mix(1.0, kConeFade, along) * (0.55 * body + 0.45 * core);
  fragColor = vec4(v_color.rgb, strength);
}
)";

// The size in pixels is the larger of the projected world size and the smallest size, so a world
// size of 0 gives a fixed size on screen. A speck of 30 pixels in a picture 600 wide moves its
// corners by 30 / 600 = 0.05 in normalised coordinates, which is 15 pixels to each side.
// Multiplying by w cancels the later perspective divide.
const char* const kSpeckVertexShader = R"(#version 300 es
in vec2 a_corner;
in vec4 i_position;
in vec4 i_color;
in vec4 i_shape;
uniform mat4 u_viewProjection;
uniform float u_focal;
uniform vec2 u_picture;
out vec2 v_corner;
out vec4 v_color;
out float v_softness;
void main() {
  vec4 centre = u_viewProjection * vec4(i_position.xyz, 1.0);
  float w = max(centre.w, 1e-4);
  float pixels = max(i_position.w * u_focal / w * 0.5 * u_picture.y, i_shape.x);
  centre.xy += a_corner * pixels / u_picture * w;
  v_corner = a_corner;
  v_color = i_color;
  v_softness = i_shape.y;
  gl_Position = centre;
}
)";

// The step picks the plain glow for a core radius of 0 and the spark for larger ones. With a
// radius of 0.3 the spark is full out to d = 0.3, and from 0.55 on only the halo is left.
const char* const kSpeckFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 v_corner;
in vec4 v_color;
in float v_softness;
out vec4 fragColor;
void main() {
  float d = length(v_corner);
  if (d >= 1.0) discard;
  float glow = (1.0 - d) * (1.0 - d);
  // A spark: a hot core of radius v_softness in a fainter halo.
  float spark = min(1.0, 1.0 - smoothstep(v_softness, v_softness + 0.25, d) + 0.5 * glow);
  fragColor = vec4(v_color.rgb, v_color.a * mix(glow, spark, step(0.01, v_softness)));
}
)";

uint8_t Layer(const engine::Component& c) {
  return static_cast<uint8_t>(c.gameObject().Layer());
}

// Makes room for `count` elements of `size` bytes in a GPU buffer that only grows, then writes them.
void Stream(GLuint buffer, size_t& capacity, const void* data, size_t count, size_t size) {
  // The buffer stays bound for the upload. The capacity counts elements, so a buffer must always
  // come with its own counter and the same element size.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (count > capacity) {
    // The spare half keeps a slowly growing list from reallocating every picture: 100 elements
    // reserve 150, and a single one reserves 64. The old contents are lost, which is harmless
    // because the whole list is written next.
    capacity = std::max<size_t>(count * 3 / 2, 64);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * size), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * size), data);
}

}  // namespace

// The programs are declared before their uniform locations in the class, and members are
// initialised in that order, so each lookup finds a finished program.
EffectsPass::EffectsPass()
    : haze_(kHazeVertexShader, kHazeFragmentShader,
            {{kHazePosition, "a_position"}, {kHazeAlongAcross, "a_alongAcross"}, {kHazeColor, "a_color"}}),
      hazeViewProjection_(haze_.Uniform("u_viewProjection")),
      specks_(
          kSpeckVertexShader, kSpeckFragmentShader,
          {{kCorner, "a_corner"}, {kSpeckPosition, "i_position"}, {kSpeckColor, "i_color"}, {kSpeckShape, "i_shape"}}),
      specksViewProjection_(specks_.Uniform("u_viewProjection")),
      specksFocal_(specks_.Uniform("u_focal")),
      specksPicture_(specks_.Uniform("u_picture")) {
  glGenVertexArrays(1, &hazeArray_);
  glBindVertexArray(hazeArray_);
  glGenBuffers(1, &hazeBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, hazeBuffer_);
  // An attribute pointer records the array buffer bound at this moment in the bound vertex array,
  // so the buffer must be bound first. Stream can later resize that buffer without setting the
  // pointers again.
  FloatAttribute<HazeVertex>(kHazePosition, 3, offsetof(HazeVertex, position));
  FloatAttribute<HazeVertex>(kHazeAlongAcross, 2, offsetof(HazeVertex, alongAcross));
  FloatAttribute<HazeVertex>(kHazeColor, 4, offsetof(HazeVertex, color));

  glGenVertexArrays(1, &speckArray_);
  glBindVertexArray(speckArray_);
  glGenBuffers(1, &cornerBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
  // Ordered for a triangle strip: two triangles sharing the diagonal from bottom right to top
  // left.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(kCorner);
  glVertexAttribPointer(kCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &speckBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, speckBuffer_);
  const auto speckAttribute = [](GLuint location, size_t offset) {
    FloatAttribute<Speck>(location, 4, offset);
    // Advances once per instance, while the corner attribute advances per vertex, so all four
    // corners read the same speck.
    glVertexAttribDivisor(location, 1);
  };
  speckAttribute(kSpeckPosition, offsetof(Speck, position));
  speckAttribute(kSpeckColor, offsetof(Speck, color));
  speckAttribute(kSpeckShape, offsetof(Speck, shape));
  glBindVertexArray(0);
}

EffectsPass::~EffectsPass() {
  const GLuint buffers[] = {hazeBuffer_, cornerBuffer_, speckBuffer_};
  glDeleteBuffers(3, buffers);
  const GLuint arrays[] = {hazeArray_, speckArray_};
  glDeleteVertexArrays(2, arrays);
}

void EffectsPass::DrawLampLight(const SceneLighting& lighting, const FrameView& view, FrameStats& stats) {
  hazeVertices_.clear();
  speckData_.clear();
  for (const LampLight& lamp : lighting.Lamps()) {
    // A lamp with no positive colour channel gets neither cone nor bulb.
    const float strongest = std::max({lamp.color.x, lamp.color.y, lamp.color.z});
    if (strongest <= 0) continue;
    // Bright lamps are scaled down to a strongest channel of 1 and dim ones keep their dimness:
    // (2, 1, 0.5) becomes (1, 0.5, 0.25), but (0.5, 0.5, 0) is unchanged.
    const Vec3 tint = lamp.color / std::max(strongest, 1.0f);

    // The cone: from the lamp along its light (straight down from a room lamp), as the triangle it shows from the
    // side.
    Vec3 axis{0, -1, 0};
    // Length and radius stay 0 unless a case below sets them, which leaves the lamp with its bulb
    // alone.
    float length = 0, radius = 0, strength = kRoomConeStrength;
    if (lamp.kind == engine::Lamp::Kind::Spot) {
      axis = lamp.direction;
      length = lamp.range;
      // The radius is length times the tangent of the half angle: a cosine of 0.8 gives 0.6 / 0.8
      // = 0.75, so a range of 10 opens to 7.5. The inner limit keeps rounding from taking the root
      // of a negative number, the outer one bounds the spread near 90 degrees.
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
    // A room lamp at or below its floor has no positive length and so casts no cone.
    if (length > 0 && radius > 0) {
      const Vec3 end = lamp.position + axis * length;
      // Perpendicular to both the axis and the line of sight, so the triangle shows its full
      // width. Looking straight along the axis makes the cross product vanish, and normalising it
      // would divide by zero; the camera's right stands in.
      Vec3 side = glm::cross(axis, end - view.eye);
      side = glm::length(side) > 1e-5f ? glm::normalize(side) : view.right;
      const Vec3 corners[3] = {lamp.position, end + side * radius, end - side * radius};
      const float along[3][2] = {{0, 0}, {1, -1}, {1, 1}};
      for (int i = 0; i < 3; ++i)
        hazeVertices_.push_back({{corners[i].x, corners[i].y, corners[i].z},
                                 {along[i][0], along[i][1]},
                                 {tint.x, tint.y, tint.z, strength}});
    }
    // The bulb, a glow in pixels however far away.
    speckData_.push_back({{lamp.position.x, lamp.position.y, lamp.position.z, 0},
                          {tint.x, tint.y, tint.z, 0.9f},
                          {kBulbPixels * view.outputPixelsPerGamePixel, 0, 0, 0}});
  }

  glEnable(GL_DEPTH_TEST);
  // Depth is tested so that surfaces hide the light behind them, but not written, so that
  // overlapping glows add up instead of cutting each other out.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour is added in proportion to its alpha, while the framebuffer's own alpha is kept as it
  // was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  if (!hazeVertices_.empty()) {
    glUseProgram(haze_.Id());
    glUniformMatrix4fv(hazeViewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
    glBindVertexArray(hazeArray_);
    Stream(hazeBuffer_, hazeCapacity_, hazeVertices_.data(), hazeVertices_.size(), sizeof(HazeVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(hazeVertices_.size()));
    ++stats.drawCalls;
  }
  DrawSpecks(view, stats);
  // Depth clears and surfaces drawn later need depth writes on again; blending stays enabled on
  // return.
  glDepthMask(GL_TRUE);
}

void EffectsPass::DrawParticles(engine::World& world, const FrameView& view, bool withCamera, FrameStats& stats) {
  speckData_.clear();
  for (const engine::ParticleEffect* effect : world.Render().ParticleEffects()) {
    if (!view.Sees(Layer(*effect))) continue;
    // The two calls per picture split the effects by this test, so each visible effect is drawn in
    // exactly one of them.
    if (view.MovesWithCamera(effect->transform()) != withCamera) continue;
    const engine::ParticleSettings& settings = effect->Settings();
    const engine::Color c = settings.color;
    for (const engine::Particle& particle : effect->Particles()) {
      // A particle aged 1 of 4 has used 0.25 of its life and keeps 0.75 of its alpha. A lifetime
      // of 0 counts as fully spent, which avoids the division and makes it invisible.
      const float life = particle.lifetime > 0 ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
      speckData_.push_back({{particle.position.x, particle.position.y, particle.position.z, settings.size},
                            {c.r, c.g, c.b, c.a * (1 - life)},
                            {kMinParticlePixels * view.outputPixelsPerGamePixel, 0.3f, 0, 0}});
    }
  }
  // Sparks, magic and fireworks glow: they add their light to what is behind them.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  DrawSpecks(view, stats);
  glDepthMask(GL_TRUE);
}

// Relies on the blend, depth and culling state its caller has set.
void EffectsPass::DrawSpecks(const FrameView& view, FrameStats& stats) {
  if (speckData_.empty()) return;
  glUseProgram(specks_.Id());
  glUniformMatrix4fv(specksViewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
  glUniform1f(specksFocal_, view.focal);
  glUniform2f(specksPicture_, view.pictureSize.x, view.pictureSize.y);
  glBindVertexArray(speckArray_);
  // The buffer may be refilled several times in one picture: GL runs commands in order, so earlier
  // draws still use the specks they were given.
  Stream(speckBuffer_, speckCapacity_, speckData_.data(), speckData_.size(), sizeof(Speck));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(speckData_.size()));
  ++stats.drawCalls;
  glBindVertexArray(0);
}

}  // namespace app::gl
