/*
 * Decides how a level opens: straight into play, or after a camera ride along the spline.
 * OpenLevel blackens the screen, then calls either Start_Animation or StartRide, whose second
 * Enable_Fade_In brings the picture back. A ride ends through Update or Skip, and End_Walkthrough
 * blackens again before FinishWalkthrough passes the camera to Camera_Animation.
 */
#include "camera/check_cam_path.h"

#include "camera/camera_animation.h"
#include "camera/hole_view.h"
#include "course/course_units.h"
#include "flow/loading_manager.h"
#include "platform/physics/physics_facade.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "platform/ui/image.h"

namespace game {
using namespace qf;

void Check_Cam_Path::Awake() {
  for (GameObject* o : {Instantiated_Canvas.get(), ButtonForward.get(), ButtonBackward.get()})
    if (o) o->SetActive(false);
  if (SA) SA->SetEnabled(false);
  SA = GetComponent<SplineAnimator>();
  if (!Cam_UI) Cam_UI = GameObject::FindWithTag("Cam_UI");
  if (!CA && Cam_UI) CA = Cam_UI->GetComponent<Camera_Animation>();
}

void Check_Cam_Path::Start() {
  // A run with a loading screen opens the level when that screen closes (Enable_Walkthrough).
  if (OpenWithoutLoadingScreen && !Engine::Current().FindObjectOfType<Loading_Manager>(true)) OpenLevel(false);
}

void Check_Cam_Path::Enable_Walkthrough() { OpenLevel(RideWhenHoleHidden); }

void Check_Cam_Path::OpenLevel(bool mayRide) {
  if (!CA || riding_) return;
  CA->Enable_Fade_In();
  // Enable_Fade_In starts from transparent, so black is forced at once to hide the camera change.
  if (CA->iBlack) CA->iBlack->color = CA->ColOpeq;
  if (mayRide && SA && SA->spline && PlayerPrefs::GetInt(kGameType, 0) == 0) {
    Transform* hole = Hole_View::FindHole();
    if (HoleHiddenFromTee(*SA->spline, hole ? hole->position() : SA->spline->GetPoint(1.0f))) {
      StartRide();
      return;
    }
  }
  CA->Start_Animation();
}

bool Check_Cam_Path::HoleHiddenFromTee(const Spline& path, const Vector3& hole) {
  Vector3 tee = path.GetPoint(0.0f);
  Vector3 eye = tee + Vector3(0, 1.2f, 0);
  Vector3 flag = hole + Vector3(0, 0.8f, 0);
  float d = Vec3::Distance(eye, flag);
  // Stopping 0.3 short keeps whatever stands right at the flag from counting as an obstacle; the
  // 0.5 minimum keeps the ray length positive and the divisor away from zero.
  if (d > 0.5f && Physics::Raycast(eye, (flag - eye) / d, d - 0.3f, 1 << kWorldColliderLayer, QueryTriggerInteraction::Ignore))
    return true;
  Vector3 away = path.GetPoint(0.05f) - tee, toHole = hole - tee;
  away.y = toHole.y = 0.0f;
  if (Vec3::Magnitude(away) < 1e-3f || Vec3::Magnitude(toHole) < 1e-3f) return false;
  float cosAngle = Vec3::Dot(Vec3::Normalized(away), Vec3::Normalized(toHole));
  // The cosine of 35 degrees is about 0.82: a hole 45 degrees off the path's first stretch gives
  // 0.71 and counts as hidden, one straight ahead gives 1 and does not.
  return cosAngle < std::cos(35.0f * 3.14159265f / 180.0f);
}

void Check_Cam_Path::StartRide() {
  riding_ = true;
  ending_ = false;
  if (GameObject* cam = GameObject::FindWithTag("MainCamera")) {
    cam->transform()->SetParent(transform(), false);
    cam->transform()->localPosition = RideCameraOffset;
    cam->transform()->localRotation = Quat::Euler(RideCameraPitch, 0.0f, 0.0f);
  }
  // A 35 m path takes 5 s at the default 7 m/s, so speed is 0.2 of the path per second; a 70 m one
  // is held to 8 s.
  float seconds = Mathf::Clamp(SA->spline->length() / RideMetresPerSecond, 3.0f, 8.0f);
  SA->passedTime = 0.0f;
  SA->speed = appliedSpeed_ > 0.0f ? appliedSpeed_ : 1.0f / seconds;
  SA->SetEnabled(true);
  SetEnabled(true);
  if (Instantiated_Canvas) Instantiated_Canvas->SetActive(true);
  // The black of the opening clears to show the ride, as it does for the play camera.
  if (CA) CA->Enable_Fade_In();
}

void Check_Cam_Path::Skip() {
  if (riding_ && !ending_) End_Walkthrough();
}

void Check_Cam_Path::ApplySpeed(float S) {
  appliedSpeed_ = S;
  if (SA) SA->speed = S;
}

void Check_Cam_Path::Update() {
  if (!ending_ && SA && SA->enabled() && SA->passedTime >= 1.0f) End_Walkthrough();
}

void Check_Cam_Path::End_Walkthrough() {
  ending_ = true;
  if (CA) {
    CA->SetEnabled(true);  // its fade runs in its own frame step
    CA->Enable_Fade_In();
  }
  // By 0.8 s the fade at its default speed of 6 is nearly full black, which hides the camera's
  // jump to the pivot.
  Invoke(&Check_Cam_Path::FinishWalkthrough, 0.8f);
}

void Check_Cam_Path::FinishWalkthrough() {
  if (Instantiated_Canvas) Instantiated_Canvas->SetActive(false);
  SetEnabled(false);
  if (SA) SA->SetEnabled(false);
  riding_ = false;
  if (CA) CA->Start_Animation();
}

}  // namespace game
