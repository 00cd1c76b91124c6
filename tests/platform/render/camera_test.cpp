// Camera conversions between world and screen (no GL needed).
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/camera.h"

using namespace qf;

namespace {

// Callers construct an Engine before this, since the object is created into the running scene. The
// object gets no tag here, so a test that needs Camera::main() has to tag it itself.
Camera* MakeCamera(const Vector3& pos, const Vector3& euler, float fov) {
  GameObject* go = GameObject::Create("cam");
  go->transform()->SetPosition(pos);
  go->transform()->SetEulerAngles(euler);
  Camera* c = go->AddComponent<Camera>();
  c->fieldOfView = fov;
  return c;
}

TEST(CameraTest, ScreenToWorldAndBackRoundTrip) {
  Engine engine;
  Screen::SetSize(1280, 720);
  struct Case {
    Vector3 pos, euler;
    float fov;
    Vector3 screen;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, {640, 360, 10}},
      {{0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1}},          // bottom-left corner
      {{3, 2, -5}, {30, 45, 0}, 45, {1280, 720, 25}},  // top-right corner, tilted camera
      {{-1, 8, 2}, {80, -120, 10}, 90, {100, 600, 0.5f}},
      {{0, 1, 0}, {0, 0, 0}, 20, {900, 100, 500}},
  };
  // Cameras from earlier cases stay in the same engine, so the checks go through the returned
  // pointer and not through Camera::main().
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.pos, c.euler, c.fov);
    Vector3 world = cam->ScreenToWorldPoint(c.screen);
    Vector3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 0.02f) << "fov " << c.fov;
    EXPECT_NEAR(back.y, c.screen.y, 0.02f) << "fov " << c.fov;
    // The allowed depth error grows with distance because float precision does: at z = 500 it is
    // 0.5, while at z = 0.5 the max() keeps it at 0.001.
    EXPECT_NEAR(back.z, c.screen.z, 1e-3f * std::max(1.0f, c.screen.z));
    // z is the distance along the view direction.
    EXPECT_NEAR(Vec3::Dot(world - c.pos, cam->transform()->forward()), c.screen.z, 1e-3f * std::max(1.0f, c.screen.z));
  }
}

TEST(CameraTest, ScreenOriginIsBottomLeftAndForwardIsCentre) {
  Engine engine;
  Screen::SetSize(800, 600);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
  Vector3 centre = cam->WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(centre.x, 400, 1e-3f);
  EXPECT_NEAR(centre.y, 300, 1e-3f);
  // Up and right in the world are up and right on the screen.
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 5}).y, 300);
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 5}).x, 400);
  // The top edge of the view is half the field of view above the axis.
  float top = std::tan(30.0f * Mathf::Deg2Rad) * 5;
  // The field of view is vertical: tan(30°) * 5 is about 2.887, and a point that high at depth 5
  // must land on the top row, y = 600.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 5}).y, 600, 0.01f);
}

TEST(CameraTest, ScreenPointToRayPassesThroughThePoint) {
  Engine engine;
  Screen::SetSize(1280, 720);
  Camera* cam = MakeCamera({1, 3, -4}, {25, 10, 0}, 60);
  Vector3 target(0.5f, 0.0f, 2.0f);
  Vector3 s = cam->WorldToScreenPoint(target);
  Ray ray = cam->ScreenPointToRay(s);
  EXPECT_NEAR(Vec3::Magnitude(ray.direction), 1.0f, 1e-5f);
  // With a unit direction, checked just above, the dot product is the distance along the ray to
  // the point nearest the target. What Distance then measures is the sideways miss.
  float along = Vec3::Dot(target - ray.origin, ray.direction);
  EXPECT_LT(Vec3::Distance(ray.GetPoint(along), target), 1e-3f);
  // The ray starts on the near plane.
  EXPECT_NEAR(Vec3::Dot(ray.origin - cam->transform()->position(), cam->transform()->forward()), cam->nearClipPlane, 1e-4f);
}

TEST(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
  Camera* disabled = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
  disabled->gameObject()->SetTag("MainCamera");
  // This camera is tagged and older than the expected one, so it would be returned if main()
  // ignored the enabled flag.
  disabled->SetEnabled(false);
  Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
  main->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), main);
  // Switching off the object leaves the camera component's own flag alone, so main() has to look
  // at both. The two cameras left are untagged or disabled, hence null.
  main->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

}  // namespace
