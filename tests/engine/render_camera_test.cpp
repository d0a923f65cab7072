#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

Camera& AddCamera(World& world, const char* name, const char* tag = Camera::kMainCameraTag) {
  GameObject& object = world.CreateObject(name);
  object.SetTag(tag);
  return object.AddComponent<Camera>();
}

TEST(MainCamera, IsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  SteppingWorld world;
  EXPECT_EQ(Camera::Main(world), nullptr);

  AddCamera(world, "overlay", "Untagged");
  Camera& inactive = AddCamera(world, "inactive");
  inactive.gameObject().SetActive(false);
  Camera& disabled = AddCamera(world, "disabled");
  disabled.SetEnabled(false);
  Camera& first = AddCamera(world, "first");
  Camera& second = AddCamera(world, "second");
  EXPECT_EQ(Camera::Main(world), &first);
  EXPECT_EQ(Camera::Main(), &first);  // the current world

  // A level's camera component is destroyed before the next level is built; the lookup then finds the next one.
  world.Destroy(first);
  EXPECT_EQ(Camera::Main(world), &first);  // destruction takes effect at the end of the frame
  world.StepFrame();
  EXPECT_EQ(Camera::Main(world), &second);

  // Re-enabling puts a camera at the end of the list.
  disabled.SetEnabled(true);
  EXPECT_EQ(Camera::Main(world), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(world), &disabled);
}

// A camera at (1, 2, -10) looking along +Z on a 720 × 1280 portrait screen with a 60 degree vertical field of view.
class PerspectiveCamera : public ::testing::Test {
 protected:
  PerspectiveCamera() : world_(WorldOptions{.screenSize = {720, 1280}}), camera_(AddCamera(world_, "camera")) {
    camera_.transform().SetPosition({1, 2, -10});
  }

  SteppingWorld world_;
  Camera& camera_;
};

TEST_F(PerspectiveCamera, CentrePixelRayIsTheForwardAxisFromTheNearPlane) {
  const Ray ray = camera_.ScreenPointToRay({360, 640});
  ExpectNear(ray.direction, {0, 0, 1});
  ExpectNear(ray.origin, {1, 2, -10 + 0.3f});

  camera_.transform().SetEulerAngles({0, 90, 0});  // yaw right: forward becomes +X
  ExpectNear(camera_.ScreenPointToRay({360, 640}).direction, {1, 0, 0});
}

TEST_F(PerspectiveCamera, CornerPixelsLeanByHalfTheFieldOfView) {
  const float tanHalf = std::tan(glm::radians(30.0f));
  const float aspect = 720.0f / 1280.0f;
  EXPECT_FLOAT_EQ(camera_.Aspect(), aspect);
  struct Case {
    Vec2 pixel;
    Vec3 view;  // expected direction before normalising, z = 1
  } cases[] = {
      {{0, 0}, {-tanHalf * aspect, tanHalf, 1}},      // top left: left and up
      {{720, 0}, {tanHalf * aspect, tanHalf, 1}},     // top right
      {{0, 1280}, {-tanHalf * aspect, -tanHalf, 1}},  // bottom left: down, since pixel y grows downwards
      {{360, 1280}, {0, -tanHalf, 1}},                // bottom centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.pixel.x << ", " << c.pixel.y);
    const Ray ray = camera_.ScreenPointToRay(c.pixel);
    ExpectNear(ray.direction, glm::normalize(c.view));
    ExpectNear(ray.origin, Vec3(1, 2, -10) + c.view * 0.3f);  // on the near plane
  }

  // A wider screen widens the view horizontally only.
  world_.SetScreenSize({1280, 720});
  ExpectNear(camera_.ScreenPointToRay({0, 0}).direction, glm::normalize(Vec3(-tanHalf * 16 / 9, tanHalf, 1)));
}

TEST_F(PerspectiveCamera, WorldToScreenPointInvertsScreenPointToRay) {
  camera_.transform().SetPosition({-3, 4, 7});
  camera_.transform().SetEulerAngles({20, 135, 10});
  const Vec2 pixels[] = {{360, 640}, {0, 0}, {720, 1280}, {100, 900}, {650, 30}};
  for (const Vec2& pixel : pixels) {
    for (float distance : {1.0f, 12.5f, 400.0f}) {
      SCOPED_TRACE(testing::Message() << "pixel " << pixel.x << ", " << pixel.y << " at " << distance);
      const Ray ray = camera_.ScreenPointToRay(pixel);
      const Vec3 point = ray.Point(distance);
      const Vec3 screen = camera_.WorldToScreenPoint(point);
      EXPECT_NEAR(screen.x, pixel.x, 1e-2f * std::max(1.0f, distance / 10));
      EXPECT_NEAR(screen.y, pixel.y, 1e-2f * std::max(1.0f, distance / 10));
      // Depth is along the view axis, not along the ray.
      EXPECT_NEAR(screen.z, glm::dot(point - camera_.transform().Position(), camera_.transform().Forward()),
                  1e-3f * distance);
      ExpectNear(camera_.ScreenToWorldPoint(screen), point, 1e-3f * distance);
    }
  }
}

TEST_F(PerspectiveCamera, PointsBehindTheCameraHaveNegativeDepth) {
  const Vec3 behind = camera_.WorldToScreenPoint({1, 2, -20});
  EXPECT_FLOAT_EQ(behind.z, -10);
  const Vec3 onTheCameraPlane = camera_.WorldToScreenPoint({5, 2, -10});
  EXPECT_FLOAT_EQ(onTheCameraPlane.z, 0);
  EXPECT_TRUE(std::isfinite(onTheCameraPlane.x) && std::isfinite(onTheCameraPlane.y));
}

TEST_F(PerspectiveCamera, MatricesProjectToTheSamePixelsAsWorldToScreenPoint) {
  camera_.transform().SetEulerAngles({-15, 30, 5});
  camera_.SetFieldOfView(45);
  camera_.SetClipPlanes(0.5f, 200);
  const Mat4 viewProjection = camera_.ProjectionMatrix() * camera_.ViewMatrix();
  for (const Vec3& point : {Vec3(4, 1, 5), Vec3(-2, 6, 30), Vec3(10, -3, 150)}) {
    const Vec4 clip = viewProjection * Vec4(point, 1);
    const Vec3 screen = camera_.WorldToScreenPoint(point);
    EXPECT_NEAR((clip.x / clip.w + 1) / 2 * 720, screen.x, 1e-2f);
    EXPECT_NEAR((1 - clip.y / clip.w) / 2 * 1280, screen.y, 1e-2f);
    EXPECT_NEAR(clip.w, screen.z, 1e-3f);
  }
  // Depth runs from 0 at the near plane to 1 at the far plane.
  const Vec3 forward = camera_.transform().Forward(), eye = camera_.transform().Position();
  const Vec4 nearPoint = viewProjection * Vec4(eye + forward * 0.5f, 1);
  const Vec4 farPoint = viewProjection * Vec4(eye + forward * 200.0f, 1);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, 0, 1e-5f);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-5f);
}

TEST(CameraSettings, AreKeptInRange) {
  SteppingWorld world;
  Camera& camera = AddCamera(world, "camera");
  camera.SetFieldOfView(0);
  EXPECT_EQ(camera.FieldOfView(), 1);
  camera.SetFieldOfView(500);
  EXPECT_EQ(camera.FieldOfView(), 179);
  camera.SetClipPlanes(-1, -5);
  EXPECT_GT(camera.NearClip(), 0);
  EXPECT_GT(camera.FarClip(), camera.NearClip());
}

}  // namespace
}  // namespace engine
