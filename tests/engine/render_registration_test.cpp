/*
 * Loads materials, sounds, images and render textures from bytes handed to an asset database, then
 * checks the loaded values, the error texts and the field tables of the component types. The
 * fixture registers the render types first, since both loading and the lookups in the global type
 * registry rely on that. The sound files are built here byte by byte, so their length is known
 * exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/render/audio_clip.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture_2d.hpp"

namespace engine {
namespace {

// Writes the low byte first, as WAV files need, whatever the byte order of the machine. Le(1000,
// 4) gives E8 03 00 00; bits beyond `size` bytes are dropped.
std::string Le(uint32_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

// A mono 8-bit WAV of `bytes` samples at 1000 Hz.
std::string Wav(uint32_t bytes) {
  const std::string fmt = "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(1000, 4) + Le(1000, 4) + Le(1, 2) + Le(8, 2);
  const std::string data = "data" + Le(bytes, 4) + std::string(bytes, '\x80');
  // The RIFF size leaves out its own 8-byte header but counts the "WAVE" mark. For 250 samples it
  // is 4 + 24 + 258 = 286.
  return "RIFF" + Le(static_cast<uint32_t>(4 + fmt.size() + data.size()), 4) + "WAVE" + fmt + data;
}

class RenderAssets : public ::testing::Test {
 protected:
  RenderAssets() : assets_("") { RegisterRenderComponents(); }
  AssetDatabase assets_;
};

TEST_F(RenderAssets, MaterialsAreNamedAfterTheirFileAndSharedByPath) {
  assets_.AddFile("materials/dirt.material.json", R"({"color": [0.5, 0.5, 0.5], "floats": {"_Alpha": 1}})");
  auto first = assets_.Load<Material>("materials/dirt.material.json");
  ASSERT_TRUE(first) << first.Error().Text();
  EXPECT_EQ((*first)->Name(), "dirt");
  EXPECT_EQ((*first)->GetFloat("_Alpha"), 1);
  // The leading "./" spells the same path differently, so the database has to bring both spellings
  // to one key to return the same instance.
  auto again = assets_.Load<Material>("./materials/dirt.material.json");
  ASSERT_TRUE(again);
  EXPECT_EQ(first->get(), again->get());  // one instance per path: a change shows for every user
}

TEST_F(RenderAssets, ClipsImagesAndRenderTexturesLoad) {
  assets_.AddFile("sounds/click.wav", Wav(250));
  assets_.AddFile("textures/mask.pam", image_file::EncodePam(Texture2D(3, 2)));
  assets_.AddFile("textures/record.json", R"({"width": 256, "height": 128})");

  auto clip = assets_.Load<AudioClip>("sounds/click.wav");
  ASSERT_TRUE(clip) << clip.Error().Text();
  EXPECT_EQ((*clip)->name, "click");
  EXPECT_EQ((*clip)->path, "sounds/click.wav");
  // 250 bytes at 1000 bytes per second. The quotient 0.25 is exact in binary.
  EXPECT_DOUBLE_EQ((*clip)->length, 0.25);

  auto image = assets_.Load<Texture2D>("textures/mask.pam");
  ASSERT_TRUE(image) << image.Error().Text();
  EXPECT_EQ((*image)->Width(), 3);

  auto record = assets_.Load<RenderTexture>("textures/record.json");
  ASSERT_TRUE(record) << record.Error().Text();
  EXPECT_EQ((*record)->Width(), 256);
  EXPECT_EQ((*record)->Height(), 128);
}

TEST_F(RenderAssets, BrokenFilesAreErrorsNamingTheFile) {
  assets_.AddFile("materials/bad.json", R"({"colour": [1, 1, 1]})");
  assets_.AddFile("sounds/bad.wav", "RIFF");
  assets_.AddFile("textures/bad.pam", "P7\nWIDTH 1\n");
  assets_.AddFile("textures/wide.json", R"({"width": 0, "height": 4})");
  assets_.AddFile("textures/extra.json", R"({"width": 4, "height": 4, "depth": 1})");
  struct Case {
    // Held by value, because the Load result it is taken from is a temporary that is gone once the
    // table is built.
    AssetError error;
    const char* message;
  } cases[] = {
      {assets_.Load<Material>("materials/bad.json").Error(), "materials/bad.json: colour: unknown member"},
      {assets_.Load<AudioClip>("sounds/bad.wav").Error(), "sounds/bad.wav: not a WAV file"},
      {assets_.Load<Texture2D>("textures/bad.pam").Error(), "textures/bad.pam: header: no ENDHDR line"},
      {assets_.Load<RenderTexture>("textures/wide.json").Error(),
       "textures/wide.json: width: must be a whole number from 1 to 16384"},
      {assets_.Load<RenderTexture>("textures/extra.json").Error(), "textures/extra.json: depth: unknown member"},
  };
  // Looks for the message anywhere in the text, so the error may carry more around it. Each
  // message begins with the path, which proves that the file is named.
  for (const Case& c : cases) EXPECT_NE(c.error.Text().find(c.message), std::string::npos) << c.error.Text();
}

TEST_F(RenderAssets, ComponentTypesHaveTheirFieldTables) {
  struct Case {
    const char* type;
    std::vector<std::string> fields;
  } cases[] = {
      {"Camera", {"fieldOfView", "nearClip", "farClip", "backgroundColor"}},
      {"MeshRenderer", {"shape", "material"}},
      {"SkinnedMeshRenderer", {"shape", "material"}},
      {"Lamp", {"kind", "color", "intensity", "range", "spotAngle"}},
      {"ParticleEffect", {"settings", "playOnAwake"}},
      {"AudioSource", {"clip", "volume", "loop", "playOnAwake", "spatial"}},
      {"TexturePainter", {"target", "surface", "radius", "paint"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const ComponentType* type = TypeRegistry::Global().Find(c.type);
    // Ends the whole test on a missing type, since the pointer is used just below; the types after
    // it then go unchecked.
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    for (const FieldInfo& field : type->Fields()) fields.push_back(field.Name());
    // Compares order as well as names: adding, removing or moving a field in one of these types
    // means changing its row above.
    EXPECT_EQ(fields, c.fields);
  }
}

}  // namespace
}  // namespace engine
