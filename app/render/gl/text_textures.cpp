/*
 * Renders strings with SDL2_ttf into GL textures and caches them by line height, alignment and
 * text. Get returns a cached entry or renders a new one and stamps it with the current picture;
 * EndPicture drops entries left idle and advances the count. When no font could be opened, Get
 * hands out an empty entry.
 */
#include "app/render/gl/text_textures.hpp"

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"

namespace app::gl {
namespace {

// Tried in this order within each folder, and the folder counts first: a regular face among the
// assets wins over a bold one in the system folder.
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
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

// Returns an empty path and fills error when no file is found; on success error is left untouched.
// The error code overload keeps an unreadable folder from throwing.
std::filesystem::path FindUiFont(const std::filesystem::path& assetRoot, std::string& error) {
  std::error_code ec;
  std::vector<std::filesystem::path> folders;
  if (!assetRoot.empty()) folders.push_back(assetRoot / "fonts");
  folders.emplace_back(kSystemFontFolder);
  for (const auto& folder : folders)
    for (const char* file : kFontFiles)
      if (std::filesystem::is_regular_file(folder / file, ec)) return folder / file;
  error = "no UI font: looked for DejaVuSans-Bold.ttf and DejaVuSans.ttf in ";
  for (size_t i = 0; i < folders.size(); ++i) error += (i ? " and " : "") + folders[i].string();
  error += " (install the fonts-dejavu-core package); texts are not drawn";
  return {};
}

TextTextures::TextTextures(const std::filesystem::path& assetRoot) {
  // Shared by all instances, so just the first problem is logged.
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
  ttfStarted_ = true;
  font_ = TTF_OpenFont(font.c_str(), kMeasureSize);
  if (!font_) {
    report(font.string() + ": cannot open the font: " + TTF_GetError());
    return;
  }
  // If the line skip at 100 points were 117 pixels, this would be 1.17, and Render would turn a
  // line height of 28 into 24 points.
  lineHeightPerPoint_ = static_cast<float>(TTF_FontLineSkip(font_)) / kMeasureSize;
}

// The font must be closed before TTF_Quit, and the library is stopped only if this object started
// it. Deleting the textures needs the GL context.
TextTextures::~TextTextures() {
  for (auto& [key, entry] : entries_)
    if (entry.texture) glDeleteTextures(1, &entry.texture);
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

const TextTextures::Entry& TextTextures::Get(std::string_view text, int lineHeight, engine::TextAlign align) {
  static const Entry none;
  if (!font_ || text.empty() || lineHeight < 1) return none;
  const KeyView view{lineHeight, static_cast<int>(align), text};
  auto it = entries_.find(view);
  // The lookup uses a view of the text and copies the string only on a miss. A failed render is
  // cached too, so it is not tried again while the text stays in use.
  if (it == entries_.end())
    it = entries_.emplace(Key{lineHeight, view.align, std::string(text)}, Render(text, lineHeight, align)).first;
  it->second.lastUsed = picture_;
  return it->second;
}

// Call once a picture, after its texts were fetched: an entry used in this picture has an age of 0
// when the ages are checked.
void TextTextures::EndPicture() {
  std::erase_if(entries_, [&](auto& item) {
    if (picture_ - item.second.lastUsed < kIdlePictures) return false;
    if (item.second.texture) glDeleteTextures(1, &item.second.texture);
    return true;
  });
  ++picture_;
}

TextTextures::Entry TextTextures::Render(std::string_view text, int lineHeight, engine::TextAlign align) {
  const int points = std::max(1, static_cast<int>(std::lround(lineHeight / lineHeightPerPoint_)));
  TTF_SetFontSize(font_, points);
  // A string_view need not end in a zero, which SDL2_ttf expects, so the text is copied into a
  // buffer that is reused.
  scratch_.assign(text);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* drawn = nullptr;
  if (text.find('\n') == std::string_view::npos) {
    drawn = TTF_RenderUTF8_Blended(font_, scratch_.c_str(), white);
  } else {
    TTF_SetFontWrappedAlign(font_, WrappedAlign(align));
    drawn = TTF_RenderUTF8_Blended_Wrapped(font_, scratch_.c_str(), white, 0);  // 0: break at newlines only
  }
  Entry entry;
  if (!drawn) return entry;
  // GL wants the bytes in R, G, B, A order and the rows packed.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba) return entry;
  entry.width = rgba->w;
  entry.height = rgba->h;
  glGenTextures(1, &entry.texture);
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  // There are no mipmaps, and GL's default minifying filter would need them for the texture to be
  // complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // GL counts the row length in pixels and the pitch is in bytes: a pitch of 48 gives 12. It is
  // set back to 0 afterwards so that later uploads take their row length from their own width.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  SDL_FreeSurface(rgba);
  return entry;
}

}  // namespace app::gl
