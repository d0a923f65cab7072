/*
 * Composes one picture in a fixed order: black borders, background, scene, lamp light, particles,
 * then the UI. Draw fits the game's screen into the output, turns that rectangle into GL
 * coordinates and packs the camera into a FrameView that the scene and effects passes share. The
 * scissor rectangle confines the background clear and the scene to the game picture, and a single
 * FrameStats gathers the draw calls of the passes.
 */
#include "app/render/gl/frame_renderer.hpp"

#include <cmath>

#include "app/render/gl/gl.hpp"
#include "app/render/letterbox.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"

namespace app::gl {
namespace {

// The camera's view in GL's clip space: its projection puts depth in [0, w], GL wants [-w, w]; the nudge moves
// the picture by whole game pixels.
engine::Mat4 ViewProjection(const engine::Camera& camera, engine::Vec2 screen, engine::Vec2 shift) {
  // Matrices are indexed column first, so these two entries make depth 2z - w: 0 goes to -w and w
  // stays w.
  engine::Mat4 toGl(1);
  toGl[2][2] = 2;
  toGl[3][2] = -1;
  // Clip space is 2 wide, so a shift of 8 on a 320 wide screen is 0.05. The y shift is negated
  // because screen rows count downwards; an empty screen gets no shift.
  toGl[3][0] = screen.x > 0 ? 2 * shift.x / screen.x : 0;
  toGl[3][1] = screen.y > 0 ? -2 * shift.y / screen.y : 0;
  return toGl * camera.ProjectionMatrix() * camera.ViewMatrix();
}

}  // namespace

FrameRenderer::FrameRenderer(const std::filesystem::path& assetRoot) : ui_(assetRoot) {}

FrameStats FrameRenderer::Draw(engine::World& world, engine::Vec2 outputSize, engine::Vec2 sceneShift) {
  FrameStats stats;
  const int width = static_cast<int>(outputSize.x), height = static_cast<int>(outputSize.y);
  const Letterbox box = Letterbox::Fit(world.ScreenSize(), outputSize);
  // The picture's rectangle in GL's window coordinates, whose rows count from the bottom.
  const int x0 = static_cast<int>(std::lround(box.offset.x));
  // The edges are rounded, not the size, so the picture meets its borders without a gap: offset
  // 10.4 and size 100.3 give edges 10 and 111, a width of 101.
  const int x1 = static_cast<int>(std::lround(box.offset.x + box.OutputSize().x));
  const int top = static_cast<int>(std::lround(box.offset.y));
  const int bottom = static_cast<int>(std::lround(box.offset.y + box.OutputSize().y));
  const int y0 = height - bottom, pictureWidth = x1 - x0, pictureHeight = bottom - top;

  // Clears obey the scissor rectangle and the depth mask, so both are reset before the whole
  // output is cleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, pictureWidth, pictureHeight);

  if (const engine::Camera* camera = engine::Camera::Main(world)) {
    const engine::Color background = camera->BackgroundColor();
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(x0, y0, pictureWidth, pictureHeight);

    const engine::Transform& t = camera->transform();
    FrameView view;
    view.viewProjection = ViewProjection(*camera, world.ScreenSize(), sceneShift);
    view.eye = t.Position();
    view.right = t.Right();
    view.up = t.Up();
    view.forward = t.Forward();
    view.focal = camera->ProjectionMatrix()[1][1];
    view.pictureSize = {static_cast<float>(pictureWidth), static_cast<float>(pictureHeight)};
    view.outputPixelsPerGamePixel = box.scale;
    view.mask = camera->CullingMask();
    view.camera = &t;

    // The surfaces come first because the effects are tested against their depth. Whatever moves
    // with the camera follows the free particles, and its own particles come last.
    scene_.Draw(world, view, stats);
    effects_.DrawLampLight(scene_.Lighting(), view, stats);
    effects_.DrawParticles(world, view, false, stats);
    scene_.DrawWithCamera(stats);
    effects_.DrawParticles(world, view, true, stats);
    // The UI gets the full output as viewport, with the scissor rectangle still on the game
    // picture when it starts.
    glViewport(0, 0, width, height);
  }
  ui_.Draw(world, box, outputSize, stats);
  glDisable(GL_SCISSOR_TEST);
  return stats;
}

}  // namespace app::gl
