#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/render/frame_painter.hpp"
#include "app/render/frame_renderer.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_components.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/lamp.hpp"
#include "engine/render/renderer.hpp"
#include "engine/testing/stepping_world.hpp"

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

  void Build(const char* json) {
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

  // Draws the world into a software renderer of the given size and reads the pixels back.
  std::unique_ptr<Picture> Draw(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    DrawFrame(world_, renderer);
    SDL_RenderFlush(renderer);
    auto picture = std::make_unique<Picture>(surface);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return picture;
  }

  engine::GameObject& Find(const char* path) { return world_.Objects().front()->transform().Find(path)->gameObject(); }

  engine::SteppingWorld world_;
};

TEST_F(FrontendRender, ScreenshotShowsTheLitRoomBrighterThanTheDarkOneAndTheTitle) {
  Build(kHouse);
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "frontend_house.png";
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

}  // namespace
}  // namespace app
