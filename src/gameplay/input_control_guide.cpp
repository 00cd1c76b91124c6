// Input_Control, part two: the laser aim line (with its redirect marker) and the zoom steps.
#include <cmath>

#include "gameplay/input_control.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

// Only the mode changes here: the line appears once UpdateAimLine runs with the ball asleep. While
// the mode is on, Update doesn't bring the arrow back.
void Input_Control::EnablePredctinoLine() {
  isPredctionLine = true;
  SetArrowAlpha(0.0f);
}

// The arrow isn't restored here; Update does that on a frame where the ball is asleep and the
// level isn't completed.
void Input_Control::DisablePredctionLine() {
  isPredctionLine = false;
  guidedLineStatus = GuidedLine_Status::HideEntireSystem;
}

void Input_Control::UpdateAimLine() {
  if (!BallR || !BallR->IsSleeping() || !BallVector || !OutputVector || !LR) return;
  PhysicsWorld* world = PhysicsWorld::Of(this);
  if (!world) return;
  // Set before the ray is cast, so a straight line shows even when nothing is hit.
  guidedLineStatus = GuidedLine_Status::ShowLine;
  Vector3 origin = BallVector->position();
  Vector3 forward = BallVector->forward();
  LR->SetPositionCount(3);

  RaycastHit hit;
  // Only layer 9 can redirect the line, and triggers are ignored.
  if (!world->Raycast(origin, forward, hit, GuidedLineMax, 1 << 9, QueryTriggerInteraction::Ignore)) {
    OutputVector->SetPosition(Vec3::Zero());
    LR->SetPosition(0, origin);
    LR->SetPosition(1, origin + forward * GuidedLineMin);
    // The line has three points throughout, so on a miss the last two coincide and the second leg
    // has no length.
    LR->SetPosition(2, origin + forward * GuidedLineMin);
    return;
  }

  Vector3 reflected = Vec3::Reflect(forward, hit.normal);
  // Atan2 measures from +x toward +z, while yaw runs from +z toward +x, so the yaw is 90 minus
  // that angle. A reflection along +x gives 90, and one along +z gives 0.
  float reflY = std::atan2(reflected.z, reflected.x) * -57.29578f + 90.0f;
  if (HitDetector) {
    HitDetector->SetPosition(hit.point);
    HitDetector->LookAt(BallVector.get());
  }
  // HitBallPosition is read after HitDetector has been moved and turned; keep that order if the
  // first hangs beneath the second.
  OutputVector->SetPosition(HitBallPosition ? HitBallPosition->position() : hit.point);
  OutputVector->SetEulerAngles(Vector3(0.0f, reflY, 0.0f));
  LR->SetPosition(0, origin + StartDistance * forward);
  LR->SetPosition(1, OutputVector->position());

  RaycastHit ground;
  // The 0.001 margin keeps level ground from counting as raised. With the ball 0.2 above ground
  // the limit is 0.199: a redirect point also at 0.2 is level, while one at 0.15 is on an
  // elevation. If a ray misses, the earlier value stays.
  if (world->Raycast(origin, Vec3::Down(), ground, 1.0f, kAllLayers, QueryTriggerInteraction::Ignore)) AllowedGroundDistance = ground.distance - 0.001f;
  if (world->Raycast(OutputVector->position(), Vec3::Down(), ground, 1.0f, kAllLayers, QueryTriggerInteraction::Ignore))
    AimingOnElevation = ground.distance < AllowedGroundDistance;

  if (EndVector) {
    RaycastHit end;
    // On a miss, EndVector gets a local offset, which lies along the redirect only while it is a
    // direct child of OutputVector.
    if (world->Raycast(OutputVector->position(), OutputVector->forward(), end, ReflectionLength, kAllLayers, QueryTriggerInteraction::Ignore))
      EndVector->SetPosition(end.point);
    else
      EndVector->localPosition = Vector3(0.0f, 0.0f, ReflectionLength);
    LR->SetPosition(2, EndVector->position());
  } else {
    LR->SetPosition(2, OutputVector->position() + OutputVector->forward() * ReflectionLength);
  }
}

// ShowLine gives line and marker, HideLineOnly gives marker and SC, and HideEntireSystem gives
// none of them. With the mode off, all three are off whatever the status says.
void Input_Control::ShowGuide() {
  bool line = false, marker = false, trigger = false;
  if (isPredctionLine) {
    line = guidedLineStatus == GuidedLine_Status::ShowLine;
    marker = guidedLineStatus != GuidedLine_Status::HideEntireSystem;
    trigger = guidedLineStatus == GuidedLine_Status::HideLineOnly;
  }
  if (LR && LR->gameObject()->activeSelf() != line) LR->gameObject()->SetActive(line);
  if (OutputVector && OutputVector->gameObject()->activeSelf() != marker) OutputVector->gameObject()->SetActive(marker);
  if (SC && SC->enabled() != trigger) SC->SetEnabled(trigger);
}

// --- zoom -----------------------------------------------------------------------------------

void Input_Control::ApplyZoom() {
  // A step outside 1 to 3 leaves the label null, so both texts and both targets keep their values.
  const char* label = nullptr;
  switch (CurrentZoom) {
    case 3: label = "x3"; TargetFOV = FOV_x3; TargetScale = Scale_x3; break;
    case 2: label = "x2"; TargetFOV = FOV_x2; TargetScale = Scale_x2; break;
    case 1: label = "x1"; TargetFOV = FOV_x1; TargetScale = Scale_x1; break;
    default: break;
  }
  if (label) {
    if (T_Zoom) T_Zoom->text = label;
    if (T_Zoom_Mp) T_Zoom_Mp->text = label;
  }
  PlayerPrefs::SetInt(kZoomLevel, CurrentZoom);
  PlayerPrefs::Save();
}

void Input_Control::SwapZoom() {
  CheckForTimer();
  if (CurrentZoom == 1)
    CurrentZoom = 2;
  else if (CurrentZoom == 2)
    CurrentZoom = 3;
  else if (CurrentZoom == 3)
    CurrentZoom = 1;
  ApplyZoom();
}

void Input_Control::EnableCamZoom() { Invoke(&Input_Control::ZoomNow, 0.0f); }

void Input_Control::ZoomNow() { IsZoomingStarted = true; }

// Nothing moves until IsZoomingStarted is set, even if ApplyZoom has already chosen targets. At
// the default speed, going from 60 to 48 degrees takes 12 / 40 = 0.3 s. MoveTowards lands exactly
// on its target, so the exact comparisons do settle.
void Input_Control::EaseZoom(float dt) {
  if (!IsZoomingStarted) return;
  if (Camera* cam = Camera::main())
    if (cam->fieldOfView != TargetFOV) cam->fieldOfView = Mathf::MoveTowards(cam->fieldOfView, TargetFOV, ZoomSpeed_FOV * dt);
  if (ArrowGismoz) {
    Transform* t = ArrowGismoz->transform();
    Vector3 target = Vec3::One() * TargetScale;
    if (t->localScale != target) t->localScale = Vec3::MoveTowards(t->localScale, target, ZoomSpeed_Arrow * dt);
  }
}

}  // namespace game
