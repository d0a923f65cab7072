#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/render/gl/frame_view.hpp"
#include "app/render/gl/gl.hpp"
#include "app/render/gl/shader_program.hpp"
#include "app/render/gl/text_textures.hpp"
#include "app/render/letterbox.hpp"

namespace engine {
class World;
struct UiDrawItem;
}  // namespace engine

namespace app::gl {

// Draws the world's UI canvases (engine::UiSystem::DrawLists) over the picture in screen space, back to front, each
// element with its alpha (its colour's times its canvas groups'):
//   image  its rect (the left FillAmount() of it) filled with its colour; when its sprite names a picture
//          sprites/<name>.png in the asset folder, that picture tinted by the colour instead. Sprites with no
//          picture, the usual case, are plain colours.
//   text   its string in the UI font at its line height (Text::FontSize() times the element's pixel scale), in its
//          colour, placed in its rect by its alignment, on whole pixels; a longer text runs over the rect's edges.
// Every element is a textured quad (a fill uses a white texel) in one vertex buffer; consecutive elements with the
// same texture share a draw. Keeps its buffers: a steady UI allocates nothing.
class UiPass {
 public:
  explicit UiPass(const std::filesystem::path& assetRoot);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Draws into an output of `outputSize` pixels in which the game picture sits at `box`.
  void Draw(engine::World& world, const Letterbox& box, engine::Vec2 outputSize, FrameStats& stats);

  const TextTextures& Texts() const { return texts_; }

 private:
  struct Vertex {
    float position[2];  // output pixels, origin top left
    float uv[2];
    float color[4];
  };
  struct Batch {
    GLuint texture;
    GLsizei first;
    GLsizei count;
  };

  void AddImage(engine::World& world, const engine::UiDrawItem& item, const Letterbox& box);
  void AddText(const engine::UiDrawItem& item, const Letterbox& box);
  // Adds the rectangle [x0, x1] × [y0, y1] showing texture coordinates [0, u1] × [0, 1].
  void AddQuad(GLuint texture, float x0, float y0, float x1, float y1, float u1, const float* color);
  // The picture of a sprite, loaded on first use; 0 when the asset folder has none.
  GLuint SpriteTexture(engine::World& world, const std::string& name);

  ShaderProgram program_;
  GLint uOutputSize_;
  GLuint vertexArray_ = 0, vertexBuffer_ = 0, white_ = 0;
  size_t capacity_ = 0;  // vertices the GPU buffer holds
  TextTextures texts_;
  std::map<std::string, GLuint, std::less<>> sprites_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
};

}  // namespace app::gl
