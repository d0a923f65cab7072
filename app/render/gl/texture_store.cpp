/*
 * Turns image assets and CPU-written render textures into GL textures and caches both, so a
 * repeated request costs a map lookup, plus a texel comparison for a render texture. Uploads go to
 * whatever GL_TEXTURE_2D is bound to at the time, so a texture has to be bound before its upload,
 * and callers should expect that binding to change.
 */
#include "app/render/gl/texture_store.hpp"

#include <algorithm>

#include "app/render/gl/gl_setup.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/texture_2d.hpp"

namespace app::gl {
namespace {

// Specifies the whole image, storage included, so it serves a change of size as well as a first
// upload.
void Upload(int width, int height, const engine::Rgba8* texels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

}  // namespace

TextureStore::~TextureStore() {
  for (const auto& [path, texture] : images_)
    if (texture) glDeleteTextures(1, &texture);
  for (const auto& [source, painted] : painted_) glDeleteTextures(1, &painted.texture);
}

GLuint TextureStore::MaterialImage(engine::World& world, const std::string& path) {
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  GLuint texture = 0;
  auto image = world.Assets().Load<engine::Texture2D>(path);
  if (image) {
    texture = NewLinearClampTexture();
    Upload((*image)->Width(), (*image)->Height(), (*image)->Pixels().data());
  } else {
    engine::Log::Warning("material texture not drawn: " + image.Error().Text());
  }
  // A failed load is stored as 0 too, so later calls return at the lookup without reading or
  // logging again.
  images_.emplace(path, texture);
  return texture;
}

GLuint TextureStore::RenderTarget(const engine::RenderTexture& source) {
  Painted& painted = painted_[&source];
  const std::span<const engine::Rgba8> texels = source.Texels();
  if (!painted.texture) painted.texture = NewLinearClampTexture();
  const bool sameSize = painted.width == source.Width() && painted.height == source.Height();
  // Equal texels are not enough: 2×8 and 4×4 images both hold 16, so the size must match too.
  if (sameSize && std::equal(texels.begin(), texels.end(), painted.uploaded.begin(), painted.uploaded.end()))
    return painted.texture;
  glBindTexture(GL_TEXTURE_2D, painted.texture);
  if (sameSize) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source.Width(), source.Height(), GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  } else {
    Upload(source.Width(), source.Height(), texels.data());
  }
  painted.width = source.Width();
  painted.height = source.Height();
  painted.uploaded.assign(texels.begin(), texels.end());
  ++uploads_;
  return painted.texture;
}

}  // namespace app::gl
