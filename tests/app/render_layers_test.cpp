#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "app/render/gl/offscreen_picture.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/engine_components.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"

namespace app {
namespace {

using engine::Vec3;

// A room lit by its lamp, seen straight on from a camera at the origin, a grey wall nearer than the room, and a green
// panel behind that wall: hanging below the camera (as the mini-game panels do) or standing in the world at the same
// place.
std::string RoomBehindPanel(bool panelMovesWithCamera) {
  const std::string panel = R"({"name": "Panel", "position": [0, -0.3, 4], "scale": [2.4, 0.6, 0.05],
    "components": [{"type": "MeshRenderer", "fields": {"material": "materials/green.json"}}]})";
  return std::string(R"({"root": {"name": "Scene", "children": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0]}}],
     "children": [)") +
         (panelMovesWithCamera ? panel : "") + R"(]},
    {"name": "Wall", "position": [0, -0.3, 3], "scale": [0.6, 0.3, 0.05],
     "components": [{"type": "MeshRenderer", "fields": {"material": "materials/grey.json"}}]},
    {"name": "Room", "position": [0, 0, 8], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 4, 2]}}],
     "children": [{"name": "Lamp", "position": [0, 1.5, 0], "components": [{"type": "Lamp", "fields": {"kind": "Point", "color": [1, 0.9, 0.7]}}]}]})" +
         (panelMovesWithCamera ? "" : "," + panel) + "]}}";
}

class RenderLayers : public ::testing::Test {
 protected:
  RenderLayers() : world_(engine::WorldOptions{.screenSize = {360, 640}}) {
    engine::RegisterEngineComponents();
    world_.Assets().AddFile("materials/grey.json", R"({"color": [0.5, 0.5, 0.5]})");
    world_.Assets().AddFile("materials/green.json", R"({"color": [0, 1, 0]})");
  }

  void Build(const std::string& json) {
    auto parsed = world_.Assets().ParseTemplate(json, "scene.json");
    ASSERT_TRUE(parsed) << parsed.Error().Text();
    auto root = engine::Instantiate(world_, **parsed);
    ASSERT_TRUE(root) << root.Error().Text();
    world_.StepFrame();
  }

  // Draws one picture in the headless GL context and keeps its pixels (RGBA bytes).
  void Draw() {
    std::string error;
    surface_.reset(gl::CapturePicture(world_, 360, 640, error));
    ASSERT_TRUE(surface_) << error;
  }

  static Uint32 Rgb(const Uint8* p) { return static_cast<Uint32>(p[0]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[2]; }
  Uint32 PixelAt(int x, int y) const {
    return Rgb(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4);
  }

  // The 0xRRGGBB pixel under a world point.
  Uint32 At(const Vec3& point) {
    const Vec3 screen = engine::Camera::Main(world_)->WorldToScreenPoint(point);
    return PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  engine::SteppingWorld world_;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_{nullptr, SDL_FreeSurface};
};

TEST_F(RenderLayers, WhatMovesWithTheCameraIsDrawnOverTheWorldAndItsLight) {
  struct Case {
    bool movesWithCamera;
    bool panelShowsOverTheWall;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.movesWithCamera ? "panel below the camera" : "panel in the world");
    for (const auto& o : world_.Objects())
      if (o && !o->transform().Parent()) world_.DestroyImmediate(*o);
    Build(RoomBehindPanel(c.movesWithCamera));
    Draw();
    // The nearer wall stands in the middle of the panel, the lamp's cone falls straight down the middle of the room;
    // the panel's ends stand beside both.
    const Uint32 middle = At({0, -0.3f, 3.9f});
    const Uint32 besideCone = At({1.1f, -0.3f, 3.9f});
    EXPECT_EQ(besideCone & 0xFF00FFu, 0u) << "the panel shows, green";
    EXPECT_GT(besideCone & 0x00FF00u, 0x002000u);
    EXPECT_EQ(middle == besideCone, c.panelShowsOverTheWall) << std::hex << middle << " " << besideCone;
  }
}

TEST_F(RenderLayers, EachTextKeepsItsOwnColourWhenTheyReadTheSame) {
  const auto label = [](const char* name, int x, const char* color) {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 300, 0], "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [160, 80]}},
      {"type": "Text", "fields": {"text": "HH", "fontSize": 60, "color": )" +
           color + "}}]}";
  };
  Build(
      R"({"root": {"name": "Scene", "children": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
      label("Red", 0, "[1, 0, 0]") + "," + label("Green", 180, "[0, 1, 0]") + "]}]}}");
  Draw();
  // The brightest pixel of each label's rect is its colour.
  const auto brightest = [&](int x0) {
    Uint32 best = 0;
    for (int y = 300; y < 380; ++y)
      for (int x = x0; x < x0 + 160; ++x) {
        const Uint32 p = PixelAt(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >
            ((best >> 16) & 0xFF) + ((best >> 8) & 0xFF) + (best & 0xFF))
          best = p;
      }
    return best;
  };
  EXPECT_EQ(brightest(0), 0xFF0000u);
  EXPECT_EQ(brightest(180), 0x00FF00u);
}

}  // namespace
}  // namespace app
