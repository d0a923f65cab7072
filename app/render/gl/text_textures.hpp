#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include <SDL2/SDL_ttf.h>

#include "app/render/gl/gl.hpp"
#include "engine/ui/text.hpp"

namespace app::gl {

// The UI font: DejaVu Sans Bold (or Regular), from the asset folder's fonts/ when a game ships one, else from the
// system (Debian's fonts-dejavu-core). Empty with `error` set, saying what was looked for, when there is none.
std::filesystem::path FindUiFont(const std::filesystem::path& assetRoot, std::string& error);

// UI texts as GL textures, white on transparent (the UI tints them as it draws): one per distinct string, line height
// and alignment, drawn by SDL2_ttf once. A text that has not been asked for during kIdlePictures pictures is
// dropped, so a counter that changes every frame does not grow the cache.
class TextTextures {
 public:
  static constexpr uint64_t kIdlePictures = 120;

  // Opens the font (see FindUiFont); without one, every texture is 0 and the problem is logged once per process.
  explicit TextTextures(const std::filesystem::path& assetRoot);
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  struct Entry {
    GLuint texture = 0;
    int width = 0;  // pixels
    int height = 0;
    uint64_t lastUsed = 0;
  };

  // The text at a line height of `lineHeight` output pixels: lines split at '\n', each aligned within the widest.
  // Texture 0 for an empty string, a height under 1 pixel, or without a font. Valid until the next EndPicture.
  const Entry& Get(std::string_view text, int lineHeight, engine::TextAlign align);
  // Ends a picture: drops the entries that have been idle too long.
  void EndPicture();

  size_t Size() const { return entries_.size(); }

 private:
  struct Key {
    int lineHeight;
    int align;
    std::string text;
  };
  struct KeyView {
    int lineHeight;
    int align;
    std::string_view text;
  };
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::tuple(a.lineHeight, a.align, std::string_view(a.text)) <
             std::tuple(b.lineHeight, b.align, std::string_view(b.text));
    }
  };

  Entry Render(std::string_view text, int lineHeight, engine::TextAlign align);

  TTF_Font* font_ = nullptr;
  bool ttfStarted_ = false;
  float lineHeightPerPoint_ = 1;  // the font's line height over its point size
  uint64_t picture_ = 0;
  std::map<Key, Entry, KeyLess> entries_;
  std::string scratch_;  // the string handed to SDL2_ttf, which wants it zero-terminated
};

}  // namespace app::gl
