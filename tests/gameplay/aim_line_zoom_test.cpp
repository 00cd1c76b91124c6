// Aim line and zoom: the straight line with no wall ahead, the redirect that a higher contact point
// disarms, the redirected ball's speed, and the three zoom steps remembered between levels.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/detect_ball.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "tests/gameplay/shot_rig.h"

namespace game::testing {
namespace {
using namespace qf;

// Builds a ShotRig with the aiming objects added in its build step, then wires them to the
// controller. The raw pointers are borrowed from that scene, so use them only while rig lives.
struct AimRig {
  std::unique_ptr<ShotRig> rig;
  LineRenderer* line = nullptr;
  Transform* output = nullptr;
  Transform* end = nullptr;
  Transform* hit = nullptr;
  Transform* hitBall = nullptr;
  SphereCollider* marker = nullptr;

  // wallZ > 0 puts a wall (layer 9) across the lane; stepHeight > 0 raises the ground before it.
  explicit AimRig(float wallZ, float stepHeight = 0.0f) {
    rig = std::make_unique<ShotRig>(RigOptions{}, [&] {
      if (wallZ > 0.0f) {
        GameObject* wall = GameObject::Create("Wall");
        wall->SetLayer(kWorldColliderLayer);
        // The centre lies half the 0.2 depth behind wallZ, which puts the near face exactly there:
        // for wallZ 3.0 the box spans z 3.0 to 3.2.
        wall->transform()->SetPosition({0.0f, 0.25f, wallZ + 0.1f});
        wall->AddComponent<BoxCollider>()->size = {6.0f, 0.5f, 0.2f};
      }
      if (stepHeight > 0.0f) {
        GameObject* step = GameObject::Create("Step");
        // Half the height as centre puts the bottom at y 0 and the top at stepHeight. With wallZ
        // 3.0 the step covers z 2.0 to 3.0, ending at the wall's face.
        step->transform()->SetPosition({0.0f, stepHeight * 0.5f, wallZ - 0.5f});
        step->AddComponent<BoxCollider>()->size = {6.0f, stepHeight, 1.0f};
      }
      line = GameObject::Create("Aim_Line")->AddComponent<LineRenderer>();
      GameObject* out = GameObject::Create("OutputVector");
      output = out->transform();
      marker = out->AddComponent<SphereCollider>();
      marker->isTrigger = true;
      marker->radius = 0.08f;
      out->AddComponent<Detect_Ball>();
      end = GameObject::Create("EndVector", output)->transform();
      hit = GameObject::Create("HitDetector")->transform();
      hitBall = GameObject::Create("HitBallPosition", hit)->transform();
      // One ball radius along the hit object's local forward, the distance from a touched surface
      // to the ball's centre.
      hitBall->localPosition = {0.0f, 0.0f, kBallRadius};
    });
    // The controller exists only once ShotRig is constructed, so the references are set here, all
    // of them before the prediction line is enabled.
    Input_Control* ic = rig->ic;
    ic->LR = line;
    ic->OutputVector = output;
    ic->EndVector = end;
    ic->HitDetector = hit;
    ic->HitBallPosition = hitBall;
    ic->SC = marker;
    output->GetComponent<Detect_Ball>()->IC = ic;
    ic->EnablePredctinoLine();
    rig->engine.RunFrames(2);
  }
};

TEST(AimLine, NoWallDrawsTheShortStraightLine) {
  AimRig a(0.0f);
  Input_Control* ic = a.rig->ic;
  ASSERT_EQ(ic->guidedLineStatus, Input_Control::GuidedLine_Status::ShowLine);
  Vector3 from = a.rig->ballVector->position();
  EXPECT_EQ(a.line->GetPosition(0), from);
  EXPECT_LT(Vec3::Distance(a.line->GetPosition(1), from + Vector3(0, 0, ic->GuidedLineMin)), 1e-4f);
  // The third point falls on the second, so the redirected part of the line has no length.
  EXPECT_EQ(a.line->GetPosition(2), a.line->GetPosition(1));
  EXPECT_EQ(a.output->position(), Vector3(0.0f));
  EXPECT_TRUE(a.line->gameObject()->activeSelf());
  EXPECT_FALSE(a.marker->enabled()) << "no redirect while aiming";
}

TEST(AimLine, WallAheadArmsTheRedirectUnlessTheContactIsHigher) {
  struct Case {
    float step;
    bool armed;
  } cases[] = {{0.0f, true}, {0.06f, false}};
  for (const Case& c : cases) {
    AimRig a(3.0f, c.step);
    Input_Control* ic = a.rig->ic;
    EXPECT_NEAR(a.hit->position().z, 3.0f, 1e-3f);
    // DeltaAngle wraps around the circle, so a yaw of -180 counts as equal to 180.
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(180.0f, a.output->eulerAngles().y)), 0.5f) << "reflected straight back";
    EXPECT_EQ(ic->AimingOnElevation, !c.armed);
    a.rig->Strike(0.0f, 0.3f);
    EXPECT_EQ(ic->guidedLineStatus,
              c.armed ? Input_Control::GuidedLine_Status::HideLineOnly : Input_Control::GuidedLine_Status::HideEntireSystem);
    // The strike changes the status at once; the line object and marker are checked after a frame
    // has run.
    a.rig->engine.RunFrames(1);
    EXPECT_FALSE(a.line->gameObject()->activeSelf()) << "the line goes at the strike";
    EXPECT_EQ(a.marker->enabled(), c.armed);
  }
}

TEST(AimLine, RedirectedBallLeavesAtArrivalSpeedTimesBounciness) {
  AimRig a(0.0f);
  auto* detect = a.output->GetComponent<Detect_Ball>();
  detect->Bounciness = 0.8f;
  a.output->SetPosition({1.0f, kBallRadius, 2.0f});
  // A yaw of 90 turns the output's forward to +x, so arriving at 3.0 along z with bounciness 0.8
  // must give 3.0 x 0.8 = 2.4 on x and nothing on z.
  a.output->SetEulerAngles({0.0f, 90.0f, 0.0f});
  a.rig->rb->WakeUp();
  a.rig->rb->SetVelocity({0.0f, 0.0f, 3.0f});
  // Called directly, with no physics step in between, so drag or contacts cannot alter the speed
  // before it is read.
  detect->OnTriggerEnter(a.rig->ball->GetComponent<SphereCollider>());
  EXPECT_FLOAT_EQ(detect->RetainedForce, 3.0f);
  Vector3 v = a.rig->rb->velocity();
  EXPECT_NEAR(v.x, 2.4f, 1e-4f);
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  EXPECT_LT(Vec3::Distance(a.rig->ball->transform()->position(), a.output->position()), 1e-4f);
  EXPECT_EQ(a.rig->ic->guidedLineStatus, Input_Control::GuidedLine_Status::HideEntireSystem);
  EXPECT_FALSE(a.marker->enabled());
}

TEST(Zoom, StoredStepTwoOpensAtTwoThenThreeThenOne) {
  RigOptions o;
  o.level = 4;
  GameObject* camObj = nullptr;
  ShotRig rig(o, [&] {
    camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Camera>();
    // Stored during the build so that the controller finds it when it starts.
    PlayerPrefs::SetInt(kZoomLevel, 2);
  });
  Input_Control* ic = rig.ic;
  EXPECT_EQ(ic->CurrentZoom, 2);
  EXPECT_FLOAT_EQ(ic->TargetFOV, ic->FOV_x2);
  // Three wraps to one, and the third swap returns to step two, which is why the camera is
  // expected at FOV_x2 below.
  int expected[] = {3, 1, 2};
  for (int step : expected) {
    ic->SwapZoom();
    EXPECT_EQ(ic->CurrentZoom, step);
    EXPECT_EQ(PlayerPrefs::GetInt(kZoomLevel, 0), step);
  }
  // Easing toward the step once the camera lets it start.
  ic->EnableCamZoom();
  rig.engine.RunSeconds(2.0f);
  // The easing has to land on the target within two seconds, not merely approach it.
  EXPECT_FLOAT_EQ(camObj->GetComponent<Camera>()->fieldOfView, ic->FOV_x2);
}

}  // namespace
}  // namespace game::testing
