/*
 * Finds a font, opens it once and draws UI strings with it on demand. The constructor goes through
 * FindUiFont, TTF_Init and TTF_OpenFont; a failure at any of them leaves font_ null, which Get
 * takes as nothing to draw. Get calls Render only when its key is not in the map, and stamps the
 * entry with the current picture number. EndPicture compares those stamps with the number, drops
 * old entries and then advances it, so entries age only if it is called after each picture.
 */
#include "app/render/text_cache.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace app {
namespace {

constexpr const char* kFontFiles[] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
// Point size at which the font's line height is measured once.
constexpr int kMeasureSize = 100;

int WrappedAlign(engine::TextAlign align) {
  switch (align) {
    case engine::TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case engine::TextAlign::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case engine::TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
  }
  // Left is also the fallback for a value that no case names.
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

std::filesystem::path FindUiFont(const std::filesystem::path& assetRoot, std::string& error) {
  std::error_code ec;
  std::vector<std::filesystem::path> folders;
  if (!assetRoot.empty()) folders.push_back(assetRoot / "fonts");
  folders.emplace_back(kSystemFontFolder);
  // The folder counts before the weight: a Regular font in the asset folder wins over a Bold one
  // of the system. With `ec` passed, a folder that is missing or unreadable is skipped instead of
  // throwing.
  for (const auto& folder : folders)
    for (const char* file : kFontFiles)
      if (std::filesystem::is_regular_file(folder / file, ec)) return folder / file;
  error = "no UI font: looked for DejaVuSans-Bold.ttf and DejaVuSans.ttf in ";
  for (size_t i = 0; i < folders.size(); ++i) error += (i ? " and " : "") + folders[i].string();
  error += " (install the fonts-dejavu-core package); texts are not drawn";
  return {};
}

TextCache::TextCache(SDL_Renderer* renderer, const std::filesystem::path& assetRoot) : renderer_(renderer) {
  // Shared by all caches of the process, so only the first problem of any of them is logged.
  static bool reported = false;
  const auto report = [](const std::string& problem) {
    if (!reported) engine::Log::Error(problem);
    reported = true;
  };
  std::string error;
  const std::filesystem::path font = FindUiFont(assetRoot, error);
  if (font.empty()) {
    report(error);
    return;
  }
  if (TTF_Init() != 0) {
    report(std::string("cannot start SDL2_ttf: ") + TTF_GetError());
    return;
  }
  // Kept apart from font_, so that the destructor balances TTF_Init even when opening the font
  // fails.
  ttfStarted_ = true;
  font_ = TTF_OpenFont(font.c_str(), kMeasureSize);
  if (!font_) {
    report(font.string() + ": cannot open the font: " + TTF_GetError());
    return;
  }
  // A line skip of 120 pixels at 100 points gives 1.2; Render then turns a line height of 36 into
  // 36 / 1.2 = 30 points.
  lineHeightPerPoint_ = static_cast<float>(TTF_FontLineSkip(font_)) / kMeasureSize;
}

// The renderer must still exist here, since the textures belong to it. The font is closed before
// TTF_Quit shuts the library down.
TextCache::~TextCache() {
  for (auto& [key, entry] : entries_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

const TextCache::Entry& TextCache::Get(std::string_view text, int lineHeight, engine::TextAlign align,
                                       SDL_Color color) {
  static const Entry none;
  if (!font_ || text.empty() || lineHeight < 1) return none;
  // Red 255, green 128, blue 0 packs to 0xFF8000. Alpha stays out of the key, so a fading text
  // keeps using one texture.
  const uint32_t rgb = static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 | color.b;
  const KeyView view{lineHeight, static_cast<int>(align), rgb, text};
  // Looks up by view, so a hit copies no string; the owning Key is built on a miss only.
  auto it = entries_.find(view);
  if (it == entries_.end())
    it = entries_.emplace(Key{lineHeight, view.align, rgb, std::string(text)}, Render(text, lineHeight, align, color))
             .first;
  // An entry whose drawing failed is kept and stamped too, so it is not tried again at each call.
  it->second.lastUsed = picture_;
  return it->second;
}

void TextCache::EndPicture() {
  std::erase_if(entries_, [&](auto& item) {
    // With a limit of 120, a text last used in picture 10 survives the end of picture 129 and goes
    // at the end of picture 130.
    if (picture_ - item.second.lastUsed < kIdlePictures) return false;
    if (item.second.texture) SDL_DestroyTexture(item.second.texture);
    return true;
  });
  ++picture_;
}

TextCache::Entry TextCache::Render(std::string_view text, int lineHeight, engine::TextAlign align, SDL_Color color) {
  const int points = std::max(1, static_cast<int>(std::lround(lineHeight / lineHeightPerPoint_)));
  TTF_SetFontSize(font_, points);
  scratch_.assign(text);
  // Opaque glyphs leave the texture's alpha modulation as the one control of opacity.
  color.a = 255;
  SDL_Surface* surface = nullptr;
  if (text.find('\n') == std::string_view::npos) {
    surface = TTF_RenderUTF8_Blended(font_, scratch_.c_str(), color);
  } else {
    TTF_SetFontWrappedAlign(font_, WrappedAlign(align));
    surface = TTF_RenderUTF8_Blended_Wrapped(font_, scratch_.c_str(), color, 0);  // 0: break at newlines only
  }
  Entry entry;
  if (!surface) return entry;
  entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  entry.width = surface->w;
  entry.height = surface->h;
  SDL_FreeSurface(surface);
  if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  return entry;
}

}  // namespace app
