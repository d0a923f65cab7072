/*
 * Checks how a pointer press at a pixel becomes an OnMouseDown call on an object in front of the
 * camera. The fixture sets up the main camera at z = -10, tests place boxes that count their
 * calls, and Press moves the pointer down and up again over two frames.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

class PressCounter : public Behaviour {
 public:
  int presses = 0;
  void OnMouseDown() override { ++presses; }
};

class PointerPress : public ::testing::Test {
 protected:
  PointerPress() {
    GameObject& camera = world.CreateObject("Camera");
    camera.SetTag(Camera::kMainCameraTag);
    camera.transform().SetPosition({0, 0, -10});
    camera.AddComponent<Camera>();
  }
  PressCounter& Box(const char* name, Vec3 position) {
    GameObject& box = world.CreateObject(name);
    box.transform().SetPosition(position);
    box.AddComponent<BoxCollider>();
    return box.AddComponent<PressCounter>();
  }
  // The release gets a frame of its own, so the next Press starts from a raised pointer.
  void Press(Vec2 pixel) {
    world.Pointer().SetPointer(true, pixel);
    world.StepFrame();
    world.Pointer().SetPointer(false, pixel);
    world.StepFrame();
  }
  SteppingWorld world;
};

TEST_F(PointerPress, ReachesOnlyTheNearestColliderUnderThePointer) {
  // Created before the front box, so creation order cannot explain the result: the front box wins
  // by distance, 10 units from the camera against 15.
  PressCounter& back = Box("back", {0, 0, 5});
  PressCounter& front = Box("front", {0, 0, 0});
  PressCounter& aside = Box("aside", {4, 0, 0});
  Press({360, 640});  // the middle of the screen
  EXPECT_EQ(front.presses, 1);
  EXPECT_EQ(back.presses, 0);
  EXPECT_EQ(aside.presses, 0);

  world.StepFrames(3);  // holding or waiting presses nothing more
  EXPECT_EQ(front.presses, 1);
  Press({5, 5});  // a corner: nothing there
  EXPECT_EQ(front.presses + back.presses + aside.presses, 1);
}

TEST_F(PointerPress, DisabledReceiversAndIgnoredLayersAreSkipped) {
  PressCounter& front = Box("front", {0, 0, 0});
  front.SetEnabled(false);
  Press({360, 640});
  EXPECT_EQ(front.presses, 0);

  front.SetEnabled(true);
  front.gameObject().SetLayer(LayerTable::kIgnoreRaycast);
  // Clears just that layer's bit in the mask. The front box is enabled and nearer, yet the press
  // passes it and reaches the one behind.
  Camera::Main(world)->SetCullingMask(kAllLayers & ~(1u << LayerTable::kIgnoreRaycast));
  PressCounter& back = Box("back", {0, 0, 5});
  Press({360, 640});
  EXPECT_EQ(front.presses, 0);
  EXPECT_EQ(back.presses, 1);
}

}  // namespace
}  // namespace engine
