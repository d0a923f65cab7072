#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <SDL2/SDL_render.h>

#include "app/render/letterbox.hpp"
#include "app/render/rect_filler.hpp"
#include "app/render/text_cache.hpp"

namespace engine {
class World;
struct UiDrawItem;
}  // namespace engine

namespace app {

// Draws the world's UI canvases (engine::UiSystem::DrawLists) over the picture, back to front, each element with
// its alpha (its colour's times its canvas groups'):
//   image  its rect (the left FillAmount() of it) filled with its colour; when its sprite names a picture
//          sprites/<name>.png in the asset folder, that picture tinted by the colour instead. Sprites with no
//          picture, the usual case, are plain colours.
//   text   its string in the UI font at its line height (Text::FontSize() times the element's pixel scale), in its
//          colour, placed in its rect by its alignment; a longer text runs over the rect's edges.
// Textures are kept per renderer: text textures in a TextCache, sprite pictures for the painter's life.
class UiPainter {
 public:
  UiPainter(SDL_Renderer* renderer, const std::filesystem::path& assetRoot);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  void Draw(engine::World& world, const Letterbox& box);

 private:
  void DrawImage(engine::World& world, const engine::UiDrawItem& item, const Letterbox& box);
  void DrawText(const engine::UiDrawItem& item, const Letterbox& box);
  // The picture of a sprite, loaded on first use; null when the asset folder has none.
  SDL_Texture* SpriteTexture(engine::World& world, const std::string& name);

  SDL_Renderer* renderer_;
  TextCache texts_;
  RectFiller rects_;
  std::map<std::string, SDL_Texture*, std::less<>> sprites_;
};

}  // namespace app
