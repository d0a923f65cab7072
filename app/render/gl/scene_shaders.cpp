/*
 * Holds the scene's GLSL as text: one fixed vertex shader and a fragment shader pieced together
 * for a sequence of lamp terms. The pieces join as head, lamp arrays and weight functions, start
 * of main, one line for each lamp, and tail. Attribute and uniform names must match those the
 * scene pass binds and looks up.
 */
#include "app/render/gl/scene_shaders.hpp"

namespace app::gl {

// Normals go through the inverse transpose, which keeps them perpendicular to the surface under
// uneven scale: a scale of (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0). The length is not kept, so
// the fragment shader normalises. A model scaled to zero on an axis has no inverse.
const char* SceneVertexShader() {
  return R"(#version 300 es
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
}

namespace {

// The version directive must be the first line of the shader, so the text starts right after the
// opening parenthesis.
constexpr const char* kHead = R"(#version 300 es
precision highp float;
const vec3 kKeyDirection = vec3(-0.3522, 0.7547, -0.5535);  // towards the key light, upper left front
const vec3 kAmbient = vec3(0.26, 0.28, 0.36);
const float kKey = 0.22;
const float kRoomSpill = 0.3;
const float kRoomFalloff = 0.4;
uniform int u_textureMode;  // 0 none, 1 image, 2 painted clean mask
uniform sampler2D u_texture;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_light;
out vec4 fragColor;
)";

// Needs LAMP_COUNT defined ahead of it. Wrap gives 1 facing the light, 0.375 side on and 0 from a
// dot product of -0.6 down. At half its range a point lamp weighs 0.25 and a spot 0.5 before Wrap
// and the cone. A room lamp falls from 1 at the lamp to 0.6 at half the room's diagonal, and fades
// out within 0.3 units outside the box.
constexpr const char* kLampArrays = R"(
uniform vec4 u_lampPosition[LAMP_COUNT];
uniform vec4 u_lampDirection[LAMP_COUNT];  // xyz, w: cosine of half the spot's opening
uniform vec4 u_lampColor[LAMP_COUNT];      // rgb times intensity, w: range
uniform vec4 u_roomMin[LAMP_COUNT];
uniform vec4 u_roomMax[LAMP_COUNT];

// Half-Lambert: faces turned away from a light still get some of it, which keeps rooms readable.
float Wrap(vec3 n, vec3 towards) {
  return clamp((dot(n, towards) + 0.6) / 1.6, 0.0, 1.0);
}

vec3 TowardsUnit(vec3 towards, float distance, vec4 direction) {
  return distance > 1e-5 ? towards / distance : -direction.xyz;
}

float SpotWeight(vec4 position, vec4 direction, vec4 color, vec3 p, vec3 n) {
  vec3 towards = position.xyz - p;
  float distance = length(towards);
  float range = color.w;
  if (range <= 0.0 || distance >= range) return 0.0;
  vec3 towardsUnit = TowardsUnit(towards, distance, direction);
  float cosHalf = direction.w;
  float cone = smoothstep(cosHalf, cosHalf + 0.05, dot(-towardsUnit, direction.xyz));
  return cone * (1.0 - distance / range) * Wrap(n, towardsUnit);
}

float RoomWeight(vec4 position, vec4 direction, vec4 roomMin, vec4 roomMax, vec3 p, vec3 n) {
  vec3 towards = position.xyz - p;
  float distance = length(towards);
  vec3 outside = max(max(roomMin.xyz - p, p - roomMax.xyz), vec3(0.0));
  float inside = 1.0 - smoothstep(0.0, kRoomSpill, length(outside));
  float reach = max(length(roomMax.xyz - roomMin.xyz) * 0.5, 1e-3);
  float near = 1.0 - kRoomFalloff * min(distance / reach, 1.0);
  return inside * near * Wrap(n, TowardsUnit(towards, distance, direction));
}

float PointWeight(vec4 position, vec4 direction, vec4 color, vec3 p, vec3 n) {
  vec3 towards = position.xyz - p;
  float distance = length(towards);
  float range = color.w;
  if (range <= 0.0 || distance >= range) return 0.0;
  float fade = 1.0 - distance / range;
  return fade * fade * Wrap(n, TowardsUnit(towards, distance, direction));
}
)";

// Leaves main open for the lamp lines. The normal is turned on back faces, so a quad seen from
// behind is lit for the side in view.
constexpr const char* kMainHead = R"(
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = kAmbient + kKey * max(0.0, dot(n, kKeyDirection));
)";

// The glow adds to the light before the brightness factor multiplies both. In mode 2 a mask red of
// 0.25 turns an alpha of 0.8 into 0.6.
constexpr const char* kMainTail = R"(  vec4 color = v_color;
  if (u_textureMode == 1) color *= texture(u_texture, v_uv);
  if (u_textureMode == 2) color.a *= 1.0 - texture(u_texture, v_uv).r;
  fragColor = vec4(clamp(color.rgb * (light + v_light.x) * v_light.y, 0.0, 1.0), color.a);
}
)";

}  // namespace

std::string SceneFragmentShader(std::span<const LampTerm> terms) {
  std::string source = kHead;
  // Without lamps the arrays are left out, as GLSL does not allow an array of size zero.
  if (!terms.empty()) source += "#define LAMP_COUNT " + std::to_string(terms.size()) + "\n" + kLampArrays;
  source += kMainHead;
  for (size_t i = 0; i < terms.size(); ++i) {
    const std::string at = "[" + std::to_string(i) + "]";
    const std::string position = "u_lampPosition" + at, direction = "u_lampDirection" + at, color = "u_lampColor" + at;
    source += "  light += " + color + ".rgb * ";
    switch (terms[i]) {
      // A directional lamp has no position or range; its direction points the way the light
      // travels, so it is negated to point towards the lamp.
      case LampTerm::Directional:
        source += "Wrap(n, -" + direction + ".xyz);\n";
        break;
      case LampTerm::Point:
        source += "PointWeight(" + position + ", " + direction + ", " + color + ", v_world, n);\n";
        break;
      case LampTerm::Spot:
        source += "SpotWeight(" + position + ", " + direction + ", " + color + ", v_world, n);\n";
        break;
      case LampTerm::Room:
        source +=
            "RoomWeight(" + position + ", " + direction + ", u_roomMin" + at + ", u_roomMax" + at + ", v_world, n);\n";
        break;
    }
  }
  return source + kMainTail;
}

}  // namespace app::gl
