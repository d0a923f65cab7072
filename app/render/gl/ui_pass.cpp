/*
 * Collects the picture's UI on the CPU as one list of vertices and one of batches, then uploads
 * the vertices once and issues a draw call per batch. AddImage and AddText turn elements into
 * rectangles in output pixels and AddQuad appends them. With no depth test, the order in which
 * quads are added is the order they are painted in, so nothing may reorder them. A GL context must
 * be current from construction to destruction.
 */
#include "app/render/gl/ui_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <SDL2/SDL_image.h>

#include "app/render/gl/gl_setup.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace app::gl {
namespace {

enum Attribute : GLuint { kPosition, kUv, kColor };

// Maps output pixels to clip space and turns y over: in an output 800 wide, x = 200 becomes -0.5,
// while y = 0 becomes 1, the top edge.
const char* const kVertexShader = R"(#version 300 es
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_outputSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_outputSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_outputSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
  fragColor = texture(u_texture, v_uv) * v_color;
}
)";

// `rowPixels` is the distance between row starts, which may exceed `width` when rows are padded.
// The first row lands at t = 0, which AddQuad puts at the top edge, so pictures stay upright.
GLuint UploadRgba(int width, int height, int rowPixels, const void* pixels) {
  const GLuint texture = NewLinearClampTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Unpack state belongs to the context, so a row length left set would skew later uploads that do
  // not set their own.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return texture;
}

}  // namespace

// Members are initialised in declaration order, so program_ must stay declared before
// uOutputSize_, which queries it.
UiPass::UiPass(const std::filesystem::path& assetRoot)
    : program_(kVertexShader, kFragmentShader, {{kPosition, "a_position"}, {kUv, "a_uv"}, {kColor, "a_color"}}),
      uOutputSize_(program_.Uniform("u_outputSize")),
      texts_(assetRoot) {
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  // Attribute pointers record the buffer bound when they are set. Draw reallocates storage under
  // the same buffer name, so they stay valid as it grows.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  FloatAttribute<Vertex>(kPosition, 2, offsetof(Vertex, position));
  FloatAttribute<Vertex>(kUv, 2, offsetof(Vertex, uv));
  FloatAttribute<Vertex>(kColor, 4, offsetof(Vertex, color));
  glBindVertexArray(0);
  const uint32_t white = 0xFFFFFFFFu;
  white_ = UploadRgba(1, 1, 1, &white);
  glUseProgram(program_.Id());
  // Uniform values stay with the program, so this is set once; unit 0 matches the GL_TEXTURE0 that
  // Draw selects.
  glUniform1i(program_.Uniform("u_texture"), 0);
}

UiPass::~UiPass() {
  for (const auto& [name, texture] : sprites_)
    if (texture) glDeleteTextures(1, &texture);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void UiPass::Draw(engine::World& world, const Letterbox& box, engine::Vec2 outputSize, FrameStats& stats) {
  vertices_.clear();
  batches_.clear();
  for (const engine::UiCanvasDrawList& canvas : world.Ui().DrawLists())
    for (const engine::UiDrawItem& item : canvas.items) {
      if (item.alpha <= 0) continue;
      if (item.image) AddImage(world, item, box);
      if (item.text) AddText(item, box);
    }
  // Comes before the early return so that pictures without any UI also count towards dropping idle
  // texts.
  texts_.EndPicture();
  if (vertices_.empty()) return;

  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Grows by half to spare reallocations: 400 vertices reserve room for 600, and the least is 256.
  // The old contents are lost, which is harmless as the whole list is written next.
  if (vertices_.size() > capacity_) {
    capacity_ = std::max<size_t>(vertices_.size() * 3 / 2, 256);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  glUseProgram(program_.Id());
  glUniform2f(uOutputSize_, outputSize.x, outputSize.y);
  glBindVertexArray(vertexArray_);
  glDisable(GL_DEPTH_TEST);
  // AddQuad's corners run clockwise on screen, which GL's default winding would cull as back
  // faces.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha takes a source factor of one so that an opaque output stays opaque: 0.5 over 1 gives 0.5
  // + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& batch : batches_) {
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
}

void UiPass::AddQuad(GLuint texture, float x0, float y0, float x1, float y1, float u1, const float* color) {
  const GLsizei first = static_cast<GLsizei>(vertices_.size());
  const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, u1, 0}, {x1, y1, u1, 1},
                               {x0, y0, 0, 0}, {x1, y1, u1, 1}, {x0, y1, 0, 1}};
  for (const auto& c : corners)
    vertices_.push_back({{c[0], c[1]}, {c[2], c[3]}, {color[0], color[1], color[2], color[3]}});
  // Only the last batch may be extended. Textures A, B, A make three batches, since joining the
  // two A quads would change what covers what.
  if (!batches_.empty() && batches_.back().texture == texture)
    batches_.back().count += 6;
  else
    batches_.push_back({texture, first, 6});
}

void UiPass::AddImage(engine::World& world, const engine::UiDrawItem& item, const Letterbox& box) {
  const engine::Image& image = *item.image;
  const float fill = std::min(image.FillAmount(), 1.0f);
  if (fill <= 0) return;
  const engine::Vec2 min = box.ToOutput(item.screenRect.min);
  const engine::Vec2 size = item.screenRect.Size() * box.scale;
  const engine::Color c = image.GetColor();
  // The colour's own alpha is left out because item.alpha already includes it.
  const float color[4] = {c.r, c.g, c.b, item.alpha};
  const GLuint sprite = image.Sprite().empty() ? 0 : SpriteTexture(world, image.Sprite());
  // Fill cuts the width and the texture range alike, so a sprite is cropped, not squeezed: 0.25 of
  // a 200-pixel rect shows the left quarter of the picture in 50 pixels.
  AddQuad(sprite ? sprite : white_, min.x, min.y, min.x + size.x * fill, min.y + size.y, fill, color);
}

void UiPass::AddText(const engine::UiDrawItem& item, const Letterbox& box) {
  const engine::Text& text = *item.text;
  // Size 24 at pixel scale 1.5 and box scale 0.5 gives 18 pixels. Rounding to an integer also lets
  // nearly equal sizes share a cached texture.
  const int lineHeight = static_cast<int>(std::lround(text.FontSize() * item.pixelScale.y * box.scale));
  const TextTextures::Entry& entry = texts_.Get(text.GetText(), lineHeight, text.Align());
  if (!entry.texture) return;

  const engine::Vec2 min = box.ToOutput(item.screenRect.min);
  const engine::Vec2 max = box.ToOutput(item.screenRect.max);
  float x = min.x, y = min.y;
  switch (text.Align()) {
    case engine::TextAlign::Left:
      break;
    case engine::TextAlign::Center:
      // A 60-pixel text in a rect from 100 to 200 starts at 120; one of 140 starts at 80 and
      // overhangs both sides equally.
      x = (min.x + max.x - entry.width) * 0.5f;
      break;
    case engine::TextAlign::Right:
      x = max.x - entry.width;
      break;
  }
  switch (text.VerticalAlign()) {
    case engine::TextVerticalAlign::Top:
      break;
    case engine::TextVerticalAlign::Middle:
      y = (min.y + max.y - entry.height) * 0.5f;
      break;
    case engine::TextVerticalAlign::Bottom:
      y = max.y - entry.height;
      break;
  }
  // Whole pixels keep the glyphs as crisp as SDL2_ttf drew them.
  x = std::round(x);
  y = std::round(y);
  const engine::Color c = text.GetColor();
  const float color[4] = {c.r, c.g, c.b, item.alpha};
  // The quad takes the texture's size, not the rect's, so one texel covers one output pixel.
  AddQuad(entry.texture, x, y, x + static_cast<float>(entry.width), y + static_cast<float>(entry.height), 1, color);
}

GLuint UiPass::SpriteTexture(engine::World& world, const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  GLuint texture = 0;
  if (auto file = world.Assets().Resolve("sprites/" + name + ".png")) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(*file, ec))
      if (SDL_Surface* loaded = IMG_Load(file->c_str())) {
        // RGBA32 means bytes in R, G, B, A order on any endianness, as GL_RGBA with unsigned bytes
        // expects. The pitch is in bytes, hence the division by 4.
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
          texture = UploadRgba(rgba->w, rgba->h, rgba->pitch / 4, rgba->pixels);
          SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(loaded);
      }
  }
  // Failures are kept as 0, so a missing picture is looked for once and AddImage falls back to the
  // white texel from then on.
  sprites_.emplace(name, texture);
  return texture;
}

}  // namespace app::gl
