#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_ttf.h>

#include "engine/ui/text.hpp"

namespace app {

// The UI font: DejaVu Sans Bold (or Regular), from the asset folder's fonts/ when a game ships one, else from the
// system (Debian's fonts-dejavu-core). Empty with `error` set, saying what was looked for, when there is none.
std::filesystem::path FindUiFont(const std::filesystem::path& assetRoot, std::string& error);

// UI texts as textures of one renderer: one per distinct string, line height, alignment and colour, drawn by SDL2_ttf
// once. The colour is drawn into the texture rather than tinted at each copy: the software renderer blends an untinted
// texture several times faster. A text that has not been asked for during kIdlePictures pictures is dropped, so a
// counter (or a colour) that changes every frame does not grow the cache.
class TextCache {
 public:
  static constexpr uint64_t kIdlePictures = 120;

  // Opens the font (see FindUiFont); without one, every texture is null and the problem is logged once per process.
  TextCache(SDL_Renderer* renderer, const std::filesystem::path& assetRoot);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0;
    uint64_t lastUsed = 0;
  };

  // The text at a line height of `lineHeight` output pixels in `color` (its alpha is ignored; the caller sets the
  // texture's alpha modulation): lines split at '\n', each aligned within the widest. Null texture for an empty
  // string, a height under 1 pixel, or without a font. Valid until the next EndPicture.
  const Entry& Get(std::string_view text, int lineHeight, engine::TextAlign align, SDL_Color color);
  // Ends a picture: drops the entries that have been idle too long.
  void EndPicture();

  size_t Size() const { return entries_.size(); }

 private:
  struct Key {
    int lineHeight;
    int align;
    uint32_t rgb;
    std::string text;
  };
  struct KeyView {
    int lineHeight;
    int align;
    uint32_t rgb;
    std::string_view text;
  };
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::tuple(a.lineHeight, a.align, a.rgb, std::string_view(a.text)) <
             std::tuple(b.lineHeight, b.align, b.rgb, std::string_view(b.text));
    }
  };

  Entry Render(std::string_view text, int lineHeight, engine::TextAlign align, SDL_Color color);

  SDL_Renderer* renderer_;
  TTF_Font* font_ = nullptr;
  bool ttfStarted_ = false;
  float lineHeightPerPoint_ = 1;  // the font's line height over its point size
  uint64_t picture_ = 0;
  std::map<Key, Entry, KeyLess> entries_;
  std::string scratch_;  // the string handed to SDL2_ttf, which wants it zero-terminated
};

}  // namespace app
