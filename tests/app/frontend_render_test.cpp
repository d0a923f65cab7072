#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_renderer.hpp"
#include "app/render/gl/offscreen_picture.hpp"
#include "app/render/letterbox.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_components.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/lamp.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_painter.hpp"
#include "engine/testing/stepping_world.hpp"
#include "tests/app/support/spook_run.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/scratch_directory.hpp"

namespace app {
namespace {

using engine::Vec2;
using engine::Vec3;

// A two-floor house seen from the side: a lit room above a dark one, both with the same walls, floor and chair,
// and a title over it.
constexpr const char* kHouse = R"({"root": {"name": "Scene", "children": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -12],
   "components": [{"type": "Camera", "fields": {"backgroundColor": [0.05, 0.05, 0.1]}}]},
  {"name": "Lit Room", "position": [0, 3.2, 0], "children": [
    {"name": "Volume", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1.5, 0], "size": [6, 3, 3]}}], "children": [
      {"name": "Back Wall", "position": [0, 1.5, 1.6], "scale": [6.4, 3.2, 0.2], "components": [{"type": "MeshRenderer", "fields": {"material": "materials/wall.json"}}]},
      {"name": "Floor", "position": [0, -0.1, 0], "scale": [6.4, 0.2, 3.2], "components": [{"type": "MeshRenderer", "fields": {"material": "materials/wall.json"}}]},
      {"name": "Chair", "position": [1.5, 0.5, 0.5], "components": [{"type": "MeshRenderer", "fields": {"material": "materials/wood.json"}}]},
      {"name": "Lamp", "position": [0, 2.6, 0], "components": [{"type": "Lamp", "fields": {"kind": "Point", "color": [1, 0.9, 0.7], "intensity": 1.2}}]}]}]},
  {"name": "Dark Room", "position": [0, 0, 0], "children": [
    {"name": "Volume", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1.5, 0], "size": [6, 3, 3]}}], "children": [
      {"name": "Back Wall", "position": [0, 1.5, 1.6], "scale": [6.4, 3.2, 0.2], "components": [{"type": "MeshRenderer", "fields": {"material": "materials/wall.json"}}]},
      {"name": "Floor", "position": [0, -0.1, 0], "scale": [6.4, 0.2, 3.2], "components": [{"type": "MeshRenderer", "fields": {"material": "materials/wall.json"}}]},
      {"name": "Chair", "position": [1.5, 0.5, 0.5], "components": [{"type": "MeshRenderer", "fields": {"material": "materials/wood.json"}}]},
      {"name": "Lamp", "position": [0, 2.6, 0], "components": [{"type": "Lamp", "enabled": false, "fields": {"kind": "Point", "color": [1, 0.9, 0.7], "intensity": 1.2}}]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "position": [0, 40, 0], "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [600, 120]}},
      {"type": "Text", "fields": {"text": "SPOOK", "fontSize": 80, "align": "Center", "verticalAlign": "Middle", "color": [1, 1, 1]}}]}]}
]}})";

// A picture read back as pixels.
class Picture {
 public:
  explicit Picture(SDL_Surface* surface) : surface_(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {}
  ~Picture() { SDL_FreeSurface(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const { return surface_->w; }
  int Height() const { return surface_->h; }
  SDL_Color At(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  static float Luminance(SDL_Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
  // Mean luminance (0 … 255) over the pixels of a rect, clipped to the picture.
  float MeanLuminance(SDL_Rect r) const {
    double sum = 0;
    int count = 0;
    ForEach(r, [&](SDL_Color c) {
      sum += Luminance(c);
      ++count;
    });
    return count ? static_cast<float>(sum / count) : 0;
  }
  // Share of a rect's pixels brighter than `threshold`.
  float BrightShare(SDL_Rect r, float threshold) const {
    int bright = 0, count = 0;
    ForEach(r, [&](SDL_Color c) {
      bright += Luminance(c) > threshold;
      ++count;
    });
    return count ? static_cast<float>(bright) / count : 0;
  }

 private:
  template <class F>
  void ForEach(SDL_Rect r, F f) const {
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, Height()); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, Width()); ++x) f(At(x, y));
  }

  SDL_Surface* surface_;
};

class FrontendRender : public ::testing::Test {
 protected:
  FrontendRender() : world_(engine::WorldOptions{.screenSize = {720, 1280}}) {
    engine::RegisterEngineComponents();
    world_.Assets().AddFile("materials/wall.json", R"({"color": [0.8, 0.8, 0.8]})");
    world_.Assets().AddFile("materials/wood.json", R"({"color": [0.7, 0.45, 0.25]})");
    world_.Assets().AddFile("materials/glass.json", R"({"color": [1, 0, 0], "floats": {"_Alpha": 0}})");
    world_.Assets().AddFile("materials/chairHighlight.json", R"({"color": [0.7, 0.45, 0.25]})");
  }

  void Build(const std::string& json) {
    auto parsed = world_.Assets().ParseTemplate(json, "house.json");
    ASSERT_TRUE(parsed) << parsed.Error().Text();
    auto root = engine::Instantiate(world_, **parsed);
    ASSERT_TRUE(root) << root.Error().Text();
    world_.StepFrame();  // lays out the UI
  }

  // Screen rect (game pixels) around world points.
  SDL_Rect ScreenRect(const Vec3& a, const Vec3& b) const {
    const engine::Camera* camera = engine::Camera::Main(const_cast<engine::SteppingWorld&>(world_));
    const Vec3 p = camera->WorldToScreenPoint(a);
    const Vec3 q = camera->WorldToScreenPoint(b);
    const int x0 = static_cast<int>(std::min(p.x, q.x)), x1 = static_cast<int>(std::max(p.x, q.x));
    const int y0 = static_cast<int>(std::min(p.y, q.y)), y1 = static_cast<int>(std::max(p.y, q.y));
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // Draws the world in the headless GL context at the given size and reads the pixels back.
  std::unique_ptr<Picture> Draw(int width, int height) {
    std::string error;
    SDL_Surface* surface = gl::CapturePicture(world_, width, height, error);
    EXPECT_NE(surface, nullptr) << error;
    if (!surface) return nullptr;
    auto picture = std::make_unique<Picture>(surface);
    SDL_FreeSurface(surface);
    return picture;
  }

  engine::GameObject& Find(const char* path) { return world_.Objects().front()->transform().Find(path)->gameObject(); }

  engine::SteppingWorld world_;
};

TEST_F(FrontendRender, ScreenshotShowsTheLitRoomBrighterThanTheDarkOneAndTheTitle) {
  Build(kHouse);
  const testing_support::ScratchDirectory scratch("frontend_house");
  const std::filesystem::path file = scratch.Path() / "house.png";
  std::string error;
  ASSERT_TRUE(SaveScreenshot(world_, file.string(), error)) << error;

  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  const Picture picture(loaded);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(picture.Width(), 720);
  ASSERT_EQ(picture.Height(), 1280);

  // The back walls of both rooms, the same wall in the same place of each room.
  const SDL_Rect litWall = ScreenRect({-2.5f, 3.2f + 0.6f, 1.5f}, {2.5f, 3.2f + 2.4f, 1.5f});
  const SDL_Rect darkWall = ScreenRect({-2.5f, 0.6f, 1.5f}, {2.5f, 2.4f, 1.5f});
  const float lit = picture.MeanLuminance(litWall);
  const float dark = picture.MeanLuminance(darkWall);
  EXPECT_GT(lit, 150) << "a lit room reads bright";
  EXPECT_LT(dark, 110) << "a dark room reads dim";
  EXPECT_GT(lit, dark * 1.8f);

  // Something is drawn all over: the picture is not one flat colour.
  EXPECT_GT(picture.BrightShare({0, 0, 720, 1280}, 60), 0.1f);
  EXPECT_LT(picture.BrightShare({0, 0, 720, 1280}, 60), 0.9f);

  // The title's letters: white pixels inside its rect, none just below it.
  EXPECT_GT(picture.BrightShare({60, 40, 600, 120}, 200), 0.05f);
  EXPECT_EQ(picture.BrightShare({60, 170, 600, 10}, 200), 0.0f);
}

// Three rooms stacked, each with a white back wall and a lamp of its own colour that reaches the wall in its own way:
// below, a red lamp that lights its room; in the middle, a green lamp without a room, whose short range reaches
// only its wall; on top, a blue spot aimed at the wall. A white directional lamp, switched off, shines on every wall.
std::string LampsOfEveryKind() {
  std::string rooms = R"({"root": {"name": "Scene", "children": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4.8, -16],
     "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0]}}]},
    {"name": "Moon", "components": [{"type": "Lamp", "enabled": false,
     "fields": {"kind": "Directional", "color": [0.6, 0.6, 0.6]}}]})";
  const char* const names[] = {"Red", "Green", "Blue"};
  const char* const volumes[] = {R"([{"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1.5, 0],
      "size": [6, 3, 3]}}])",
                                 "[]", "[]"};
  const char* const lamps[] = {
      R"("position": [0, 2.6, 0], "components": [{"type": "Lamp", "fields": {"kind": "Point", "color": [1, 0, 0],
      "intensity": 1.2}}])",
      R"("position": [0, 1.5, 0.5], "components": [{"type": "Lamp", "fields": {"kind": "Point", "color": [0, 1, 0],
      "intensity": 2, "range": 2.5}}])",
      R"("position": [0, 1.5, -1], "components": [{"type": "Lamp", "fields": {"kind": "Spot", "color": [0, 0, 1],
      "intensity": 1.5, "range": 6, "spotAngle": 40}}])"};
  for (int i = 0; i < 3; ++i)
    rooms += std::string(R"(, {"name": ")") + names[i] + R"(", "position": [0, )" + std::to_string(3.2 * i) +
             R"(, 0], "components": )" + volumes[i] + R"(, "children": [
        {"name": "Wall", "position": [0, 1.5, 1.6], "scale": [6.4, 3.2, 0.2],
         "components": [{"type": "MeshRenderer", "fields": {"material": "materials/wall.json"}}]},
        {"name": "Lamp", )" +
             lamps[i] + "}]}";
  return rooms + "]}}";
}

// Every lamp lights with its own kind, position and colour, whichever place it takes among the picture's lamps, and
// one renderer follows the lamps from picture to picture: switching the middle lamp off darkens only its room (the
// spot becomes the second of two lamps), switching it on again brings the three colours back, and the directional
// lamp then brightens every wall.
TEST_F(FrontendRender, EachKindOfLampLightsItsOwnWallAsLampsGoOffAndOn) {
  Build(LampsOfEveryKind());
  std::string error;
  auto output = gl::OffscreenPicture::Open(720, 1280, world_.Assets().Root(), error);
  ASSERT_TRUE(output) << error;
  // The channel of each room's lamp colour at the middle of its wall, and the brighter of the other two.
  const auto wallLight = [&](const Picture& picture, int room) {
    const Vec3 p = engine::Camera::Main(world_)->WorldToScreenPoint({0, 3.2f * room + 1.5f, 1.5f});
    const SDL_Color c = picture.At(static_cast<int>(p.x), static_cast<int>(p.y));
    const Uint8 channels[] = {c.r, c.g, c.b};
    return std::pair<int, int>{channels[room], std::max(channels[(room + 1) % 3], channels[(room + 2) % 3])};
  };
  engine::Lamp* greenLamp = Find("Green/Lamp").GetComponent<engine::Lamp>();
  engine::Lamp* moon = Find("Moon").GetComponent<engine::Lamp>();
  ASSERT_TRUE(greenLamp && moon);
  int unlitOther[3] = {};
  for (const auto& [greenOn, moonOn] : {std::pair{true, false}, {false, false}, {true, false}, {true, true}}) {
    greenLamp->SetEnabled(greenOn);
    moon->SetEnabled(moonOn);
    SDL_Surface* surface = output->Capture(world_);
    const Picture picture(surface);
    SDL_FreeSurface(surface);
    for (int room = 0; room < 3; ++room) {
      const auto [own, other] = wallLight(picture, room);
      SCOPED_TRACE(testing::Message() << "room " << room << ", green lamp " << greenOn << ", moon " << moonOn);
      if (room == 1 && !greenOn) {
        EXPECT_LT(own, 110) << "a room whose lamp is off is dim";
      } else if (!moonOn) {
        EXPECT_GT(own, 180);
        EXPECT_GT(own, other + 80) << "a room takes its own lamp's colour";
        unlitOther[room] = other;
      } else {
        EXPECT_GT(other, unlitOther[room] + 60) << "the directional lamp reaches every wall";
      }
    }
  }
}

// A camera at the origin looking along +z at whatever `objects` (JSON object list) holds, over a black background.
std::string Stage(const std::string& objects) {
  return R"({"root": {"name": "Scene", "children": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0]}}]})" +
         (objects.empty() ? "" : "," + objects) + "]}}";
}

std::string Thing(const char* name, const char* position, const char* scale, const char* material,
                  const char* shape = "Box") {
  return std::string(R"({"name": ")") + name + R"(", "position": )" + position + R"(, "scale": )" + scale +
         R"(, "components": [{"type": "MeshRenderer", "fields": {"shape": ")" + shape + R"(", "material": ")" +
         material + R"("}}]})";
}

// What is nearer covers what is farther, by the pixel: whatever order the renderers come in, and also where a box
// stands through a wall, half in front of it and half behind, which no ordering of whole faces gets right.
TEST_F(FrontendRender, NearerSurfacesCoverFartherOnesPixelByPixel) {
  world_.Assets().AddFile("materials/red.json", R"({"color": [1, 0, 0]})");
  world_.Assets().AddFile("materials/blue.json", R"({"color": [0, 0, 1]})");
  const std::string nearRed = Thing("Box", "[0, 0, 5]", "[1, 1, 1]", "materials/red.json");
  const std::string piercingRed = Thing("Box", "[0, 0, 8]", "[1, 1, 1]", "materials/red.json");
  const std::string blueWall = Thing("Wall", "[0, 0, 8]", "[3, 3, 0.1]", "materials/blue.json");
  for (const std::string& objects : {nearRed + "," + blueWall, blueWall + "," + nearRed, piercingRed + "," + blueWall,
                                     blueWall + "," + piercingRed}) {
    SCOPED_TRACE(objects);
    for (const auto& o : world_.Objects())
      if (o && !o->transform().Parent()) world_.DestroyImmediate(*o);
    Build(Stage(objects).c_str());
    const auto picture = Draw(720, 1280);
    ASSERT_TRUE(picture);
    const SDL_Color centre = picture->At(360, 640);
    EXPECT_GT(centre.r, 60);
    EXPECT_EQ(centre.b, 0);
    // Beside the red box, the blue wall shows.
    const SDL_Rect beside = ScreenRect({1.1f, -0.3f, 8}, {1.4f, 0.3f, 8});
    EXPECT_GT(picture->At(beside.x + beside.w / 2, beside.y + beside.h / 2).b, 60);
  }
}

TEST_F(FrontendRender, MaterialsDecideColourTransparencyAndPulse) {
  world_.Assets().AddFile("materials/red.json", R"({"color": [1, 0, 0]})");
  Build(Stage(Thing("Glass", "[-1.5, 0, 6]", "[1, 1, 1]", "materials/glass.json") + "," +
              Thing("Chair", "[0, 0, 6]", "[1, 1, 1]", "materials/chairHighlight.json", "Sphere") + "," +
              Thing("Plain", "[1.5, 0, 6]", "[1, 1, 1]", "materials/red.json", "Capsule"))
            .c_str());
  const SDL_Rect glass = ScreenRect({-1.7f, -0.2f, 5.5f}, {-1.3f, 0.2f, 5.5f});
  const SDL_Rect chair = ScreenRect({-0.2f, -0.2f, 5.5f}, {0.2f, 0.2f, 5.5f});
  const SDL_Rect plain = ScreenRect({1.3f, -0.2f, 5.5f}, {1.7f, 0.2f, 5.5f});

  // The pulse is brightest a sixth of a second in and darkest at half a second.
  world_.StepFrames(9);
  const auto bright = Draw(720, 1280);
  world_.StepFrames(20);
  const auto dim = Draw(720, 1280);
  ASSERT_TRUE(bright && dim);

  EXPECT_EQ(bright->MeanLuminance(glass), 0) << "an _Alpha of 0 draws nothing";
  EXPECT_GT(bright->MeanLuminance(chair), dim->MeanLuminance(chair) * 1.2f) << "a highlighted object pulses";
  EXPECT_EQ(bright->MeanLuminance(plain), dim->MeanLuminance(plain)) << "others hold still";
  EXPECT_GT(bright->MeanLuminance(plain), 5);
}

TEST_F(FrontendRender, SpotLampShowsItsConeAndParticlesShowAsSpecks) {
  Build(Stage(R"({"name": "Flashlight", "position": [-2, 0, 6], "rotation": [0, 90, 0],
                  "components": [{"type": "Lamp", "fields": {"kind": "Spot", "range": 4, "spotAngle": 40}}]},
                 {"name": "Sparks", "position": [0, 2, 6], "components": [{"type": "ParticleEffect", "fields": {
                  "playOnAwake": true, "settings": {"burst": 50, "rate": 0, "speed": 0.5, "size": 0.1, "lifetime": 5,
                  "color": [1, 1, 0]}}}]})")
            .c_str());
  const auto picture = Draw(720, 1280);
  ASSERT_TRUE(picture);
  const SDL_Rect inCone = ScreenRect({-1, -0.1f, 6}, {0, 0.1f, 6});
  const SDL_Rect aboveCone = ScreenRect({-1, 1.2f, 6}, {0, 1.4f, 6});
  EXPECT_GT(picture->MeanLuminance(inCone), 20);
  EXPECT_EQ(picture->MeanLuminance(aboveCone), 0);
  const SDL_Rect sparks = ScreenRect({-0.1f, 1.9f, 6}, {0.1f, 2.1f, 6});
  const SDL_Color speck = picture->At(sparks.x + sparks.w / 2, sparks.y + sparks.h / 2);
  EXPECT_GT(speck.r, 100);
  EXPECT_GT(speck.g, 100);
  EXPECT_LT(speck.b, 50);
}

TEST_F(FrontendRender, PictureIsLetterboxedIntoAnOutputOfAnotherShape) {
  world_.Assets().AddFile("materials/red.json", R"({"color": [1, 0, 0]})");
  Build(Stage(Thing("Backdrop", "[0, 0, 2]", "[20, 20, 1]", "materials/red.json")).c_str());
  // Twice as wide as the game's screen: the picture is 720 wide in the middle, black bars on both sides.
  const auto picture = Draw(2160, 1280);
  ASSERT_TRUE(picture);
  EXPECT_EQ(Picture::Luminance(picture->At(300, 640)), 0);
  EXPECT_EQ(Picture::Luminance(picture->At(1860, 640)), 0);
  EXPECT_GT(picture->At(1080, 640).r, 50);
  EXPECT_GT(picture->At(725, 10).r, 50);
  EXPECT_GT(picture->At(1434, 1270).r, 50);

  const Letterbox box = Letterbox::Fit({720, 1280}, {2160, 1280});
  EXPECT_EQ(box.scale, 1);
  EXPECT_EQ(box.ToGame({720, 0}), Vec2(0, 0));
  EXPECT_EQ(box.ToGame({1440, 1280}), Vec2(720, 1280));
  const Letterbox tall = Letterbox::Fit({720, 1280}, {360, 1280});
  EXPECT_EQ(tall.scale, 0.5f);
  EXPECT_EQ(tall.ToGame({180, 640}), Vec2(360, 640));
  EXPECT_EQ(tall.ToOutput({720, 1280}), Vec2(360, 960));
}

// The UI is drawn over the scene in screen space: where an image leaves the screen free, the scene shows.
TEST_F(FrontendRender, ImagesCoverTheSceneByTheirShareAndCanvasGroupsFadeThem) {
  world_.Assets().AddFile("materials/red.json", R"({"color": [1, 0, 0]})");
  Build(Stage(Thing("Backdrop", "[0, 0, 2]", "[20, 20, 1]", "materials/red.json") + "," +
              R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "position": [0, 0, 0], "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 100]}},
      {"type": "Image", "fields": {"color": [0, 1, 0], "fillAmount": 0.5}}]},
    {"name": "Hidden", "position": [0, 200, 0], "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 100]}},
      {"type": "CanvasGroup", "fields": {"alpha": 0}},
      {"type": "Image", "fields": {"color": [0, 1, 0]}}]},
    {"name": "Faded", "position": [0, 400, 0], "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 100]}},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5}},
      {"type": "Image", "fields": {"color": [0, 1, 0]}}]}]})")
            .c_str());
  const auto picture = Draw(720, 1280);
  ASSERT_TRUE(picture);
  const SDL_Color scene = picture->At(100, 250);
  EXPECT_GT(scene.r, 40) << "a hidden image leaves the scene to show";
  EXPECT_EQ(scene.g, 0);
  EXPECT_EQ(picture->At(100, 50).g, 255);
  EXPECT_EQ(picture->At(100, 50).r, 0);
  EXPECT_EQ(picture->At(300, 50).g, 0) << "the right half of a half-filled bar is empty";
  EXPECT_GT(picture->At(300, 50).r, 40);
  const SDL_Color faded = picture->At(100, 450);
  EXPECT_NEAR(faded.g, 128, 2);
  EXPECT_NEAR(faded.r, scene.r / 2.0, 2);
}

// Dust on a quad over a blue backdrop, and a brush that paints clean texels into the dust's render texture.
constexpr const char* kDustyGlass = R"({"name": "Backdrop", "position": [0, 0, 6], "scale": [6, 6, 0.1],
   "components": [{"type": "MeshRenderer", "fields": {"material": "materials/blue.json"}}]},
  {"name": "Dust", "position": [0, 0, 5], "scale": [2, 2, 1],
   "components": [{"type": "MeshRenderer", "fields": {"shape": "Quad", "material": "materials/dust.json"}}]},
  {"name": "Brush", "position": [-0.5, 0, 5], "components": [{"type": "TexturePainter", "enabled": false, "fields": {
   "target": "textures/dust.json", "surface": "Scene/Dust", "radius": 0.4, "paint": [1, 1, 1, 1]}}]})";

TEST_F(FrontendRender, RubbedDustShowsWhatIsBehindItAndItsTextureUploadsOnlyWhenPainted) {
  world_.Assets().AddFile("materials/blue.json", R"({"color": [0, 0, 1]})");
  world_.Assets().AddFile("materials/dust.json", R"({"color": [0.9, 0.6, 0.2], "floats": {"_Alpha": 1}})");
  world_.Assets().AddFile("textures/dust.json", R"({"width": 32, "height": 32})");
  Build(Stage(kDustyGlass));
  std::string error;
  auto output = gl::OffscreenPicture::Open(360, 640, world_.Assets().Root(), error);
  ASSERT_TRUE(output) << error;
  const auto capture = [&] {
    SDL_Surface* surface = output->Capture(world_);
    auto picture = std::make_unique<Picture>(surface);
    SDL_FreeSurface(surface);
    return picture;
  };
  const auto pixel = [&](const Picture& picture, const Vec3& point) {
    const Vec3 p = engine::Camera::Main(world_)->WorldToScreenPoint(point) * 0.5f;  // a half-size output
    return picture.At(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const auto dusty = [](SDL_Color c) { return c.r > c.b + 20; };
  const auto clear = [](SDL_Color c) { return c.b > c.r + 20; };
  const Vec3 rubbed{-0.5f, 0, 5}, untouched{0.5f, 0, 5};

  const auto before = capture();
  EXPECT_TRUE(dusty(pixel(*before, rubbed)));
  EXPECT_TRUE(dusty(pixel(*before, untouched)));
  capture();
  const uint64_t uploads = output->Renderer().Scene().Textures().RenderTargetUploads();
  EXPECT_EQ(uploads, 1u) << "an unchanged render texture is not uploaded again";

  Find("Brush").GetComponent<engine::TexturePainter>()->PaintAtCurrentPosition();
  const auto after = capture();
  EXPECT_TRUE(clear(pixel(*after, rubbed))) << "the rubbed part shows the backdrop";
  EXPECT_TRUE(dusty(pixel(*after, untouched)));
  EXPECT_EQ(output->Renderer().Scene().Textures().RenderTargetUploads(), uploads + 1);
}

const std::filesystem::path kAssets = std::filesystem::path(SPOOK_SOURCE_DIR) / "assets";

std::vector<std::string> PlayedLevel(const std::string& dir, const std::string& screenshot) {
  std::vector<std::string> arguments = {"--headless", "--autoplay",
                                        "--assets",   kAssets.string(),
                                        "--level",    (kAssets / "levels/level_1_parlour.json").string(),
                                        "--prefs",    dir + "/prefs.json"};
  if (!screenshot.empty()) arguments.insert(arguments.end(), {"--screenshot", screenshot});
  return arguments;
}

// The game's own end: the first level played to its win, and the victory window over the house.
TEST(FrontendScreenshot, TheVictoryScreenOfAPlayedLevel) {
  const std::string dir = testing_support::MakeTempDir("victory");
  const std::string file = dir + "/victory.png";
  const auto run = testing_support::RunSpook(PlayedLevel(dir, file));
  ASSERT_EQ(run.status, 0);
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.front().rfind("spook: renderer: OpenGL ES 3", 0), 0u) << run.err.front();

  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  const Picture picture(loaded);
  SDL_FreeSurface(loaded);
  // The window's title in warm yellow across the top of its panel, the continue button green below, the house
  // dimmed around it.
  int yellow = 0, green = 0;
  for (int y = 430; y < 510; ++y)
    for (int x = 100; x < 620; ++x) {
      const SDL_Color c = picture.At(x, y);
      yellow += c.r > 200 && c.g > 150 && c.b < 120;
    }
  for (int y = 750; y < 850; ++y)
    for (int x = 160; x < 560; x += 4) {
      const SDL_Color c = picture.At(x, y);
      green += c.g > c.r + 60 && c.g > c.b + 40;
    }
  EXPECT_GT(yellow, 2000);
  EXPECT_GT(green, 2000);
  std::filesystem::remove_all(dir);
}

// Without a GL ES 3 driver (here: an EGL library that cannot be loaded) a picture cannot be drawn: one line and exit 2.
// A headless run without a picture opens no GL at all and does not care.
TEST(FrontendScreenshot, WithoutGlAPictureFailsInOneLineAndARunWithoutOneGoesOn) {
  const testing_support::ScopedEnv noEgl("SDL_VIDEO_EGL_DRIVER", "/no/such/libEGL.so");
  const std::string dir = testing_support::MakeTempDir("no-gl");
  const auto withPicture = testing_support::RunSpook(PlayedLevel(dir, dir + "/shot.png"));
  EXPECT_EQ(withPicture.status, 2);
  ASSERT_EQ(withPicture.err.size(), 1u);
  EXPECT_EQ(withPicture.err[0].rfind("spook: no OpenGL ES 3 context", 0), 0u) << withPicture.err[0];
  EXPECT_FALSE(std::filesystem::exists(dir + "/shot.png"));

  const auto withoutPicture = testing_support::RunSpook(PlayedLevel(dir, ""));
  EXPECT_EQ(withoutPicture.status, 0);
  EXPECT_TRUE(withoutPicture.err.empty());
  std::filesystem::remove_all(dir);
}

TEST(FrontendScreenshot, AnUnwritablePathIsNamedInTheError) {
  engine::World world;
  std::string error;
  EXPECT_FALSE(SaveScreenshot(world, "/no/such/folder/shot.png", error));
  EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace app
