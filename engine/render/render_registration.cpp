/*
 * Ties the render module's component types to their names in level files, and its asset types to
 * the functions that load them. The loaders follow one path: read the bytes, pass a read error
 * straight on, parse, and report a parse problem through the source. On success they return the
 * asset in a shared pointer to const. Materials and audio clips also take their name from the
 * path.
 */
#include "engine/render/render_registration.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/render/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/lamp.hpp"
#include "engine/render/material_format.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_painter.hpp"
#include "engine/render/wav_file.hpp"

namespace engine {
namespace {

// Limits each side before anything is allocated. A square at the limit has 16384 × 16384 =
// 268,435,456 texels, which is 1 GiB at four bytes each.
constexpr int kMaxRenderTextureSide = 16384;

// "materials/dirt.json" and "materials/dirt.material.json" both name "dirt".
std::string AssetName(const std::string& path) {
  // The folders go first, so a dot in a folder's name cannot cut the result short. The cut is then
  // at the first dot of the file name, and a name without one is kept whole.
  const size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return file.substr(0, file.find('.'));
}

AssetResult<std::shared_ptr<const Material>> LoadMaterial(const AssetSource& source) {
  auto bytes = source.ReadText();
  if (!bytes) return bytes.Error();
  std::string error;
  std::optional<Material> material = material_format::Parse(*bytes, AssetName(source.path), error);
  if (!material) return source.Fail(error);
  // Created mutable: a material is shared state (render_fields.hpp).
  return std::shared_ptr<const Material>(std::make_shared<Material>(std::move(*material)));
}

AssetResult<std::shared_ptr<const AudioClip>> LoadAudioClip(const AssetSource& source) {
  auto bytes = source.ReadText();
  if (!bytes) return bytes.Error();
  std::string error;
  // The length and the samples come from two separate passes over the same bytes. Either can
  // refuse the file, and no clip is built unless both succeed.
  const std::optional<double> length = wav_file::Length(*bytes, error);
  if (!length) return source.Fail(error);
  std::optional<wav_file::Pcm> pcm = wav_file::Decode(*bytes, error);
  if (!pcm) return source.Fail(error);
  return std::make_shared<const AudioClip>(
      AudioClip{AssetName(source.path), source.path, *length, pcm->sampleRate,
                std::make_shared<const std::vector<float>>(std::move(pcm->samples))});
}

AssetResult<std::shared_ptr<const Texture2D>> LoadImage(const AssetSource& source) {
  auto bytes = source.ReadText();
  if (!bytes) return bytes.Error();
  std::string error;
  std::optional<Texture2D> image = image_file::Decode(*bytes, error);
  if (!image) return source.Fail(error);
  return std::make_shared<const Texture2D>(std::move(*image));
}

AssetResult<std::shared_ptr<const RenderTexture>> LoadRenderTexture(const AssetSource& source) {
  auto bytes = source.ReadText();
  if (!bytes) return bytes.Error();
  const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) return source.Fail("not a JSON object");
  int size[2] = {0, 0};
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    const auto it = json.find(names[i]);
    // The tests run in this order because the value may be read only once the member is known to
    // exist and to be an integer; 256.0 is refused, being a floating-point number to the parser.
    // Comparing as long long keeps a huge number from wrapping into range: 4294967297 would become
    // 1 as a 32-bit int.
    if (it == json.end() || !it->is_number_integer() || it->get<long long>() < 1 ||
        it->get<long long>() > kMaxRenderTextureSide)
      return source.Fail(std::string(names[i]) + ": must be a whole number from 1 to " +
                         std::to_string(kMaxRenderTextureSide));
    size[i] = it->get<int>();
  }
  for (const auto& [key, value] : json.items())
    if (key != "width" && key != "height") return source.Fail(key + ": unknown member");
  // Created mutable: painters write into it (render_fields.hpp).
  return std::shared_ptr<const RenderTexture>(std::make_shared<RenderTexture>(size[0], size[1]));
}

}  // namespace

void RegisterRenderComponents() {
  TypeRegistry& types = TypeRegistry::Global();
  types.Register<Camera>("Camera");
  // The base class Renderer is not registered, so files name one of its two concrete kinds.
  types.Register<MeshRenderer>("MeshRenderer");
  types.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  types.Register<Lamp>("Lamp");
  types.Register<ParticleEffect>("ParticleEffect");
  types.Register<AudioSource>("AudioSource");
  types.Register<TexturePainter>("TexturePainter");

  // Each loader returns a pointer to const. For Material and RenderTexture the field codec casts
  // that const away again, which is defined for writing only because their loaders create the
  // object itself non-const.
  AssetDatabase::RegisterLoader<Material>(&LoadMaterial);
  AssetDatabase::RegisterLoader<AudioClip>(&LoadAudioClip);
  AssetDatabase::RegisterLoader<Texture2D>(&LoadImage);
  AssetDatabase::RegisterLoader<RenderTexture>(&LoadRenderTexture);
}

}  // namespace engine
