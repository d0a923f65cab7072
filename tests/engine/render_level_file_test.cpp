/*
 * Builds a room of render components from JSON text and checks that each one works, then checks
 * the error text for a faulty room. The fixture registers the component types and puts a material,
 * a sound and a paint target into the world's asset database, so the paths in the JSON resolve.
 * Text goes through ParseTemplate, which reports mistakes, and then Instantiate, which creates the
 * objects in the world.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/render/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/lamp.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_painter.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// Mirror and Frame name the same material path to test sharing, and Brush finds its surface by a
// path that begins at the root's name. Members left out, such as nearClip, test the defaults.
constexpr const char* kRoom = R"({"root": {"name": "Room", "children": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -10],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "farClip": 500}}]},
  {"name": "Mirror", "scale": [2, 2, 1],
   "components": [{"type": "MeshRenderer", "fields": {"shape": "Quad", "material": "materials/dirt.json"}}]},
  {"name": "Frame", "components": [{"type": "SkinnedMeshRenderer", "fields": {"material": "materials/dirt.json"}}]},
  {"name": "Lamp", "components": [{"type": "Lamp", "enabled": false,
   "fields": {"kind": "Directional", "color": [1, 0.9, 0.7], "intensity": 2}}]},
  {"name": "Sparks", "components": [{"type": "ParticleEffect",
   "fields": {"settings": {"rate": 30, "loop": false, "duration": 0.5}, "playOnAwake": true}}]},
  {"name": "Switch", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/click.wav", "volume": 0.5}}]},
  {"name": "Brush", "components": [{"type": "TexturePainter",
   "fields": {"target": "textures/record.json", "surface": "Room/Mirror", "radius": 0.2, "paint": [1, 0, 0]}}]}
]}})";

// Puts the lowest byte first, the order WAV files use: Le(300, 2) gives the bytes 44 and 1.
std::string Le(uint32_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

class RoomFile : public ::testing::Test {
 protected:
  RoomFile() {
    // Runs for each test in the fixture, so registering the same types again has to be harmless.
    RegisterRenderComponents();
    AssetDatabase& assets = world_.Assets();
    assets.AddFile("materials/dirt.json", R"({"floats": {"_Alpha": 1}})");
    // A 16-byte format body: PCM, one channel, 100 samples and 100 bytes a second, one byte per
    // frame, 8 bits per sample.
    const std::string fmt = "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(100, 4) + Le(100, 4) + Le(1, 2) + Le(8, 2);
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header and 20 samples. At 100 samples a second those last 0.2 s, the clip length expected
    // later.
    assets.AddFile("sounds/click.wav",
                   "RIFF" + Le(4 + 24 + 8 + 20, 4) + "WAVE" + fmt + "data" + Le(20, 4) + std::string(20, '\0'));
    assets.AddFile("textures/record.json", R"({"width": 64, "height": 64})");
  }

  // Needs text that parses and instantiates: EXPECT_ logs the error but does not return, and
  // ASSERT_ works only in functions returning void.
  GameObject& Build(std::string_view text) {
    auto parsed = world_.Assets().ParseTemplate(text, "room.json");
    EXPECT_TRUE(parsed) << parsed.Error().Text();
    auto root = Instantiate(world_, **parsed);
    EXPECT_TRUE(root) << root.Error().Text();
    return **root;
  }

  SteppingWorld world_;
};

TEST_F(RoomFile, BuildsWorkingRenderComponents) {
  Transform& room = Build(kRoom).transform();

  Camera* camera = Camera::Main(world_);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->FieldOfView(), 40);
  EXPECT_EQ(camera->FarClip(), 500);
  EXPECT_EQ(camera->NearClip(), 0.3f);  // not in the file: the default

  // One material asset behind both renderers: fading it fades both.
  auto* mirror = room.Find("Mirror")->gameObject().GetComponent<MeshRenderer>();
  auto* frame = room.Find("Frame")->gameObject().GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(mirror->Shape(), PrimitiveShape::Quad);
  ASSERT_NE(mirror->SharedMaterial(), nullptr);
  EXPECT_EQ(mirror->SharedMaterial(), frame->SharedMaterial());
  mirror->SharedMaterial()->SetFloat("_Alpha", 0);
  // Loading the path again yields the object the renderers hold, so the fade shows here too.
  EXPECT_EQ(world_.Assets().Load<Material>("materials/dirt.json").Value()->GetFloat("_Alpha"), 0);

  auto* lamp = room.Find("Lamp")->gameObject().GetComponent<Lamp>();
  EXPECT_FALSE(lamp->Enabled());
  // A disabled lamp stays out of the render system's list, yet its fields are still read from the
  // file.
  EXPECT_TRUE(RenderSystem::Of(world_).Lamps().empty());
  EXPECT_EQ(lamp->LampKind(), Lamp::Kind::Directional);
  EXPECT_EQ(lamp->LightColor(), (Color{1, 0.9f, 0.7f, 1}));
  EXPECT_EQ(lamp->Intensity(), 2);

  auto* sparks = room.Find("Sparks")->gameObject().GetComponent<ParticleEffect>();
  // Checked before any frame is stepped, so the effect must start during Instantiate.
  EXPECT_TRUE(sparks->IsPlaying());  // playOnAwake
  EXPECT_EQ(sparks->Settings().rate, 30);
  EXPECT_FALSE(sparks->Settings().loop);

  auto* click = room.Find("Switch")->gameObject().GetComponent<AudioSource>();
  ASSERT_NE(click->Clip(), nullptr);
  EXPECT_DOUBLE_EQ(click->Clip()->length, 0.2);
  EXPECT_EQ(click->Volume(), 0.5f);

  auto* brush = room.Find("Brush")->gameObject().GetComponent<TexturePainter>();
  EXPECT_EQ(brush->Surface(), room.Find("Mirror"));
  ASSERT_NE(brush->Target(), nullptr);
  world_.StepFrame();
  // Brush and mirror both sit at the origin, and the mirror is 2 units wide over 64 texels: (0 +
  // 1) × 32 = 32. The brush object needs no renderer to paint.
  EXPECT_EQ(brush->Target()->GetTexel(32, 32), (Rgba8{255, 0, 0, 255}));  // the brush sits on the mirror's centre
}

TEST_F(RoomFile, MistakesNameTheFileObjectFieldAndMember) {
  // Four mistakes on two objects have to arrive in one error, so parsing must carry on after the
  // first. The absent material counts as a parse error, before anything is instantiated.
  const auto parsed = world_.Assets().ParseTemplate(R"({"root": {"name": "Room", "children": [
    {"name": "Sparks", "components": [{"type": "ParticleEffect", "fields": {"settings": {"rate": -1, "colour": 1}}}]},
    {"name": "Wall", "components": [{"type": "MeshRenderer", "fields": {"shape": "Cube", "material": "none.json"}}]}
  ]}})",
                                                    "room.json");
  ASSERT_FALSE(parsed);
  const std::string text = parsed.Error().Text();
  for (const char* expected :
       {"room.json: Room/Sparks", "settings: rate: must be 0 or more", "colour: unknown particle setting",
        "room.json: Room/Wall", "shape", "\"Cube\"", "none.json"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

}  // namespace
}  // namespace engine
