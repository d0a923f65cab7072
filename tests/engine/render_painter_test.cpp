#include <gtest/gtest.h>

#include <memory>

#include "engine/render/renderer.hpp"
#include "engine/render/texture_painter.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// A 64 × 64 record laid on a 2 × 2 quad at the origin (32 texels per world unit), and a brush of radius 0.25 (8
// texels) drawn by a sphere renderer.
class Brush : public ::testing::Test {
 protected:
  Brush()
      : record_(std::make_shared<RenderTexture>(64, 64)),
        surface_(world_.CreateObject("mirror surface").transform()),
        brush_(world_.CreateObject("brush")),
        painter_(brush_.AddComponent<TexturePainter>()),
        sphere_(brush_.AddComponent<MeshRenderer>()) {
    surface_.SetLocalScale({2, 2, 1});
    sphere_.SetShape(PrimitiveShape::Sphere);
    painter_.SetTarget(record_);
    painter_.SetSurface(&surface_);
    painter_.SetRadius(0.25f);
    painter_.SetPaint({1, 0, 0, 1});
  }

  bool Painted(int x, int y) const { return record_->GetTexel(x, y).r == 255; }
  int PaintedCount() const {
    int count = 0;
    for (const Rgba8& t : record_->Texels()) count += t.r == 255;
    return count;
  }

  SteppingWorld world_;
  std::shared_ptr<RenderTexture> record_;
  Transform& surface_;
  GameObject& brush_;
  TexturePainter& painter_;
  MeshRenderer& sphere_;
};

TEST_F(Brush, PaintsADiscUnderItsPositionOnTheSurface) {
  brush_.transform().SetPosition({0.5f, 0.5f, -1});  // in front of the surface: depth does not matter
  world_.StepFrame();
  EXPECT_TRUE(Painted(48, 48));       // the centre: (0.5 + 1) × 32
  EXPECT_TRUE(Painted(48 + 7, 48));   // inside the 8-texel radius
  EXPECT_FALSE(Painted(48 + 9, 48));  // outside it
  EXPECT_FALSE(Painted(16, 16));      // the mirror image: +y is up, +x is right
  EXPECT_NEAR(PaintedCount(), 3.14159 * 8 * 8, 12);
}

TEST_F(Brush, MarksLastAndFollowTheBrush) {
  brush_.transform().SetPosition({-0.5f, -0.5f, 0});
  world_.StepFrame();
  brush_.transform().SetPosition({0.5f, -0.5f, 0});
  world_.StepFrame();
  EXPECT_TRUE(Painted(16, 16));
  EXPECT_TRUE(Painted(48, 16));
  EXPECT_FALSE(Painted(32, 16));  // one stamp per frame: a jump leaves no streak
}

TEST_F(Brush, PaintsOnlyWhileDrawnAndOnTheSurface) {
  brush_.transform().SetPosition({0, 0, 0});
  sphere_.SetEnabled(false);  // the brush's object is active but the brush is not drawn
  world_.StepFrame();
  brush_.SetActive(false);
  sphere_.SetEnabled(true);
  world_.StepFrame();
  EXPECT_EQ(PaintedCount(), 0);

  brush_.SetActive(true);
  brush_.transform().SetPosition({3, 0, 0});  // off the surface
  world_.StepFrame();
  EXPECT_EQ(PaintedCount(), 0);

  brush_.transform().SetPosition({1, 0, 0});  // on the right edge: half a disc
  world_.StepFrame();
  EXPECT_TRUE(Painted(63, 32));
  EXPECT_NEAR(PaintedCount(), 3.14159 * 8 * 8 / 2, 10);
}

}  // namespace
}  // namespace engine
