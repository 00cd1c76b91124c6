/*
 * Blends the camera between its saved local pose and a view over the hole. Press saves the pose
 * and raises a flag, Release drops the flag, and LateUpdate does the flying.
 */
#include "camera/hole_view.h"

#include "gameplay/end_trigger.h"
#include "gameplay/input_control.h"

namespace game {
using namespace qf;

Transform* Hole_View::FindHole() {
  End_Trigger* cup = Engine::Current().FindObjectOfType<End_Trigger>();
  return cup ? cup->transform() : nullptr;
}

void Hole_View::Press() {
  if (!Cam) return;
  // A press during the flight back keeps the first pose, since the camera is then only partway
  // home.
  if (!saved_) {
    homePos_ = Cam->localPosition;
    homeRot_ = Cam->localRotation;
    saved_ = true;
  }
  held_ = true;
}

void Hole_View::Release() { held_ = false; }

void Hole_View::LateUpdate() {
  if (!saved_ || !Cam) return;
  blend_ = Mathf::MoveTowards(blend_, held_ ? 1.0f : 0.0f, BlendSpeed * Time::unscaledDeltaTime());
  // Starting from home each frame keeps the blend from piling up on last frame's result.
  Cam->localPosition = homePos_;
  Cam->localRotation = homeRot_;
  Transform* hole = FindHole();
  if (blend_ <= 0.0f || !hole) {
    if (!held_) saved_ = false;
    return;
  }
  Vector3 h = hole->position();
  Vector3 from = IC && IC->Ball ? IC->Ball->position() : Cam->position();
  Vector3 away = h - from;
  away.y = 0.0f;
  away = Vec3::Magnitude(away) > 0.01f ? Vec3::Normalized(away) : Vector3(0, 0, 1);
  // With the ball at z 0 and the hole at z 10, the defaults put the eye at z 15, 7 up.
  Vector3 eye = h + away * Back + Vector3(0, Height, 0);
  // Looks at a point between hole and ball, nearer the hole, so both show.
  Quaternion look = Quat::LookRotation(Vec3::Lerp(h, from, 0.3f) - eye, Vector3(0, 1, 0));
  float t = blend_ * blend_ * (3.0f - 2.0f * blend_);
  Cam->SetPosition(Vec3::Lerp(Cam->position(), eye, t));
  Cam->SetRotation(Quat::Slerp(Cam->rotation(), look, t));
}

}  // namespace game
