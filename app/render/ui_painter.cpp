/*
 * Walks the world's UI draw lists in order and draws each visible item, its image before its text
 * so that the text lies on top. Both steps map the item's rectangle to output pixels through the
 * Letterbox. Images become a plain rectangle or a tinted copy of a sprite texture, and texts are
 * copied from the TextCache. Draw ends the cache's picture when it is done, so it should run once
 * per picture; otherwise idle texts age at the wrong pace.
 */
#include "app/render/ui_painter.hpp"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL_image.h>

#include "engine/assets/asset_database.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace app {
namespace {

// Clamps first, so 1.2 gives 255 instead of wrapping around; 0.5 gives 127.5, rounded to 128.
Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

UiPainter::UiPainter(SDL_Renderer* renderer, const std::filesystem::path& assetRoot)
    : renderer_(renderer), texts_(renderer, assetRoot), rects_(renderer) {}

// The renderer must outlive the painter, as these textures and those of texts_ are destroyed
// through it. Names without a picture are stored as null and skipped.
UiPainter::~UiPainter() {
  for (auto& [name, texture] : sprites_)
    if (texture) SDL_DestroyTexture(texture);
}

void UiPainter::Draw(engine::World& world, const Letterbox& box) {
  for (const engine::UiCanvasDrawList& canvas : world.Ui().DrawLists())
    for (const engine::UiDrawItem& item : canvas.items) {
      if (item.alpha <= 0) continue;
      if (item.image) DrawImage(world, item, box);
      if (item.text) DrawText(item, box);
    }
  // Only after the last item: this may destroy textures that DrawText gets from the cache.
  texts_.EndPicture();
}

void UiPainter::DrawImage(engine::World& world, const engine::UiDrawItem& item, const Letterbox& box) {
  const engine::Image& image = *item.image;
  const float fill = image.FillAmount();
  if (fill <= 0) return;
  const engine::Vec2 min = box.ToOutput(item.screenRect.min);
  const engine::Vec2 size = item.screenRect.Size() * box.scale;
  // Only the width shrinks, so the left edge stays put: a 200 pixel wide image at fill 0.25 covers
  // its first 50 pixels.
  const SDL_FRect rect{min.x, min.y, size.x * fill, size.y};
  const engine::Color c = image.GetColor();
  SDL_Texture* sprite = image.Sprite().empty() ? nullptr : SpriteTexture(world, image.Sprite());
  if (!sprite) {
    // An opaque fill needs no blending, which the software renderer does per pixel even at full alpha.
    const Uint8 alpha = ToByte(item.alpha);
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), alpha);
    rects_.Fill(CoveredPixels(rect));
    return;
  }
  int w = 0, h = 0;
  SDL_QueryTexture(sprite, nullptr, nullptr, &w, &h);
  // The source is cropped by the same fraction as the target, so a partly filled picture is cut
  // off, not squeezed. A 64 pixel wide sprite at 0.5 gives 32 columns; at 0.005 it would round to
  // 0, hence the minimum of one.
  const SDL_Rect source{0, 0, std::max(1, static_cast<int>(std::lround(w * fill))), h};
  // Colour and alpha modulation stay on the texture, which all images with this sprite share, so
  // both are set before each copy.
  SDL_SetTextureColorMod(sprite, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(sprite, ToByte(item.alpha));
  SDL_RenderCopyF(renderer_, sprite, &source, &rect);
}

void UiPainter::DrawText(const engine::UiDrawItem& item, const Letterbox& box) {
  const engine::Text& text = *item.text;
  // Font size 20 at pixel scale 1.5 and box scale 2 asks for lines of 60 output pixels.
  const int lineHeight = static_cast<int>(std::lround(text.FontSize() * item.pixelScale.y * box.scale));
  const engine::Color c = text.GetColor();
  const TextCache::Entry& entry =
      texts_.Get(text.GetText(), lineHeight, text.Align(), {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255});
  if (!entry.texture) return;

  const engine::Vec2 min = box.ToOutput(item.screenRect.min);
  const engine::Vec2 max = box.ToOutput(item.screenRect.max);
  float x = min.x, y = min.y;
  switch (text.Align()) {
    case engine::TextAlign::Left:
      break;
    case engine::TextAlign::Center:
      // Between 100 and 300, a text 80 wide starts at 160. One 240 wide starts at 80 and runs over
      // both edges by 20.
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
  const SDL_Rect rect{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), entry.width, entry.height};
  // Elements with the same text, size, alignment and colour share this texture, so each sets its
  // own alpha before copying.
  SDL_SetTextureAlphaMod(entry.texture, ToByte(item.alpha));
  SDL_RenderCopy(renderer_, entry.texture, nullptr, &rect);
}

SDL_Texture* UiPainter::SpriteTexture(engine::World& world, const std::string& name) {
  // A stored null counts as found: a sprite without a picture costs one file check, not one per
  // frame.
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  SDL_Texture* texture = nullptr;
  if (auto file = world.Assets().Resolve("sprites/" + name + ".png")) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(*file, ec)) {
      if (SDL_Surface* surface = IMG_Load(file->c_str())) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      }
    }
  }
  // Failures are stored as well, so a picture added to the folder later is not picked up by this
  // painter.
  sprites_.emplace(name, texture);
  return texture;
}

}  // namespace app
